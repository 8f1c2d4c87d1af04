/*
 * Converts between a time-of-day text and an hour and minute, with the hour and the minute falling
 * back to their defaults independently of each other.
 */
#include "utils/time_text.h"

#include <QStringList>

namespace bm {

namespace {

// A whole decimal number with an optional sign and surrounding blanks.
bool readInteger(const QString &piece, int &out)
{
    bool ok = false;
    const int value = piece.trimmed().toInt(&ok, 10);
    if (ok)
        out = value;
    return ok;
}

} // namespace

TimeText TimeText::read(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(':'));
    TimeText out;
    int value = 0;
    // A rejected piece leaves the default standing: "25:30" reads as 8:30, and "7" as 7:00.
    if (readInteger(pieces.value(0), value) && value >= 0 && value <= 23)
        out.hour = value;
    if (pieces.size() > 1 && readInteger(pieces.at(1), value) && value >= 0 && value <= 59)
        out.minute = value;
    return out;
}

QString TimeText::format(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

} // namespace bm
