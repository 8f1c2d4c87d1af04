#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace bm {

// The one reader of the server's ISO-8601 date-times. Accepts a date
// ("2025-03-09"), or a date and a time joined by "T" or by one space, with
// minutes and optional seconds and a fraction of any length (read to the
// millisecond), and an optional zone: "Z" or an offset "+08:00", "+0800",
// "+08". Surrounding blanks are ignored. A time without a zone is local
// time; a zoned time comes back in UTC or at its offset. Anything else, and
// dates or times out of range, give none.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// The calendar date written in a parsed time when it carries no zone, else
// the UTC date of that moment.
QDate utcOrWrittenDate(const QDateTime &parsed);

} // namespace bm
