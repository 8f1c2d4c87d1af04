#pragma once

// Values the home screen takes from answers whose keys it reads itself: a
// course's colour as the home draws it, and the number of knowledge points
// due for review in the day's study summary (GET /study/today).

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace bm {

// The home's default course colour, "#007AFF".
inline constexpr quint32 kHomeCourseArgb = 0xFF007AFFu;

// A course's `color` as the home reads it: a whole number is the ARGB value
// (its low 32 bits); a text has its first "#" replaced by "0xFF" and is read
// as an integer (hexadecimal after "0x", decimal otherwise), so "#RRGGBB" is
// the opaque 0xFFRRGGBB. Absent, null, or a text that does not read as an
// integer: "#007AFF".
quint32 parseCourseColor(const QJsonValue &color);

// "dueCount" of the day's study summary as a whole number (a fraction is cut
// toward zero); 0 when there is no summary, no such key or it is not a
// number.
qint64 studyTodayDueCount(const std::optional<QJsonObject> &today);

} // namespace bm
