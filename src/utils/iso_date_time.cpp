/*
 * Reads ISO-style date-times with one regular expression, then checks the ranges through QDate,
 * QTime and QDateTime. The expression settles the shape only; which of its groups captured text
 * decides between a local, a UTC and an offset result. utcOrWrittenDate() relies on the time spec
 * chosen here to tell unzoned values from zoned ones.
 */
#include "utils/iso_date_time.h"

#include <QRegularExpression>

namespace bm {

namespace {

const QRegularExpression &pattern()
{
    // Groups 1-3 are the date, 4-7 hour to fraction, 8 the "Z", 9-11 the sign, hours and minutes
    // of an offset. The parser reads them by number, so a new capturing group shifts its indexes.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2}))"                            // date
                                                      R"((?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)" // time
                                                      R"((?:(Z|z)|([+-])(\d{2})(?::?(\d{2}))?)?$)"));          // zone
    return re;
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    const QRegularExpressionMatch m = pattern().match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    const bool hasTime = m.capturedLength(4) > 0;
    if (hasTime) {
        int ms = 0;
        const QString fraction = m.captured(7);
        // Padding and then cutting gives milliseconds: "5" becomes 500, "123456" becomes 123.
        if (!fraction.isEmpty())
            ms = (fraction + QStringLiteral("00")).left(3).toInt();
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
        if (!time.isValid())
            return std::nullopt;
    }
    const bool utc = m.capturedLength(8) > 0;
    const bool offset = m.capturedLength(9) > 0;
    if ((utc || offset) && !hasTime)
        return std::nullopt;
    if (utc)
        return QDateTime(date, time, Qt::UTC);
    if (offset) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 18 || minutes > 59)
            return std::nullopt;
        // "-05:30" gives (18000 + 1800) * -1 = -19800 seconds.
        const int seconds = (hours * 3600 + minutes * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
        const QDateTime at(date, time, Qt::OffsetFromUTC, seconds);
        if (!at.isValid())
            return std::nullopt;
        return at;
    }
    QDateTime local(date, time);
    if (!local.isValid())
        return std::nullopt; // a local time skipped by a clock change
    return local;
}

QDate utcOrWrittenDate(const QDateTime &parsed)
{
    if (parsed.timeSpec() == Qt::LocalTime)
        return parsed.date();
    // 2025-03-09T02:00+08:00 is 18:00 UTC on the day before, so it gives 2025-03-08.
    return parsed.toUTC().date();
}

} // namespace bm
