#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace bm::exam_form {

// The date picker's range: 1 January 2020 to 1 January 2030.
inline const QDate firstDay{2020, 1, 1};
inline const QDate lastDay{2030, 1, 1};

// The date field's text as a day: "2026-06-20", also with a time after it
// ("2026-06-20T08:00:00", "2026-06-20 08:00"); none otherwise.
std::optional<QDate> readDate(const QString &text);
// A clock time of two-digit hours and minutes, seconds optional ("11:00",
// "11:00:30"); none otherwise.
std::optional<QTime> readClockTime(const QString &text);
// The day the date picker opens on: the field's day, else `today`, moved
// into the picker's range at its nearer end.
QDate pickerOpenDay(const QString &text, const QDate &today);
// "2026-06-20".
QString dateText(const QDate &day);
// "08:05", on the 24-hour clock.
QString clockText(int hour, int minute);

} // namespace bm::exam_form
