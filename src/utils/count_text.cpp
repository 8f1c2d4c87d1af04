/*
 * Rounds counts in whole numbers and places the decimal point as text.
 */
#include "utils/count_text.h"

using namespace Qt::StringLiterals;

namespace bm {

QString tenthsText(qint64 n, qint64 unit, const QString &suffix)
{
    // Split first so that n * 10 cannot overflow.
    const qint64 t = n / unit * 10 + ((n % unit) * 10 + unit / 2) / unit;
    // For 9999 and unit 1000, t is 90 + 10490 / 1000 = 100, giving "10.0k".
    return QString::number(t / 10) + u'.' + QString::number(t % 10) + suffix;
}

QString shortCountText(qint64 n)
{
    if (n < 1000)
        return QString::number(n);
    if (n < 10000)
        return tenthsText(n, 1000, u"k"_s);
    return tenthsText(n, 10000, u"万"_s);
}

} // namespace bm
