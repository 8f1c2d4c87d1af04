#pragma once

#include <QString>

namespace bm {

// Times of day as the class-time rows write them: a two-digit hour, ":",
// two-digit minutes ("07:05").
struct TimeText {
    int hour = 8;
    int minute = 0;

    // The reading rule of a time field: the text is split at ":"; the hour
    // is the first piece read as an integer, 8 when it does not read; the
    // minute the second piece, 0 when it does not read or is missing. An
    // hour outside 0..23 counts as unreadable (8), so does a minute outside
    // 0..59 (0).
    static TimeText read(const QString &text);
    // "HH:MM" of an hour and a minute.
    static QString format(int hour, int minute);
    QString text() const { return format(hour, minute); }
};

} // namespace bm
