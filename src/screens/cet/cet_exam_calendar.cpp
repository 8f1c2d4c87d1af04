/*
 * Maps stage codes to their texts and positions, and works out exam dates by plain date
 * arithmetic. daysToExam() goes through nextExamDate(), which picks one of the two Saturday rules
 * by stage. Today is passed in, so the results depend on the arguments alone.
 */
#include "screens/cet/cet_exam_calendar.h"

#include <QStringList>

namespace bm {

namespace CetStages {

const QStringList &codes()
{
    static const QStringList list = {QStringLiteral("BASIC"), QStringLiteral("CET4"), QStringLiteral("CET6"),
                                     QStringLiteral("KA")};
    return list;
}

QString label(const QString &code)
{
    if (code == QLatin1String("BASIC"))
        return QStringLiteral("基础");
    if (code == QLatin1String("CET4"))
        return QStringLiteral("四级");
    if (code == QLatin1String("KA"))
        return QStringLiteral("考研");
    return QStringLiteral("六级");
}

QString caption(const QString &code)
{
    if (code == QLatin1String("BASIC"))
        return QStringLiteral("基础稳步走，过级不迷路");
    if (code == QLatin1String("CET4"))
        return QStringLiteral("距离 CET-4 还有");
    if (code == QLatin1String("KA"))
        return QStringLiteral("距离 考研初试 还有");
    return QStringLiteral("距离 CET-6 还有");
}

int indexOf(const QString &code)
{
    return int(codes().indexOf(code));
}

} // namespace CetStages

namespace CetExamCalendar {

QDate secondSaturday(int year, int month)
{
    const QDate first(year, month, 1);
    const int w = first.dayOfWeek(); // Monday 1 .. Sunday 7
    // C++ keeps the sign in %, hence the + 7. 1 December 2024 is a Sunday: (6 - 7) % 7 = -1
    // becomes 6, giving the 7th and then the 14th.
    const int toSaturday = ((6 - w) % 7 + 7) % 7;
    return first.addDays(toSaturday + 7);
}

QDate penultimateSaturday(int year)
{
    const QDate last(year, 12, 31);
    const int w = last.dayOfWeek();
    // 31 December 2024 is a Tuesday: (2 - 6) % 7 = -4 becomes 3, giving the 28th and then the
    // 21st.
    const int back = ((w - 6) % 7 + 7) % 7;
    return last.addDays(-back - 7);
}

QDate nextExamDate(const QString &stage, const QDate &today)
{
    if (stage == QLatin1String("KA")) {
        const QDate p = penultimateSaturday(today.year());
        return today > p ? penultimateSaturday(today.year() + 1) : p;
    }
    const QDate d = secondSaturday(today.year(), 12);
    return today >= d ? secondSaturday(today.year() + 1, 6) : d;
}

qint64 daysToExam(const QString &stage, const QDate &today)
{
    // For "KA" the count reaches 0 on the exam day; for other codes it goes from 1 straight to
    // next June's count.
    return today.daysTo(nextExamDate(stage, today));
}

} // namespace CetExamCalendar

} // namespace bm
