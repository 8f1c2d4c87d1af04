#pragma once

// The buddy chat's texts: time labels between messages, the status line,
// the emoji of the panel.

#include "models/partner_message.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace bm {

namespace partnerchat {

// Whether a time label goes above a message written at `current` that
// follows one written at `previous`: when both read as ISO-8601 times and
// the later is more than five whole minutes after the earlier.
bool shouldShowTime(const QString &previous, const QString &current);

// The label of a message time, as written (no zone conversion), seen at
// `now` (local): "08:05" on today's date; "昨天 08:05" on the previous
// calendar day; "3天前" two to six calendar days back; else (a week or more
// back, or any later day) "3/9 08:05". "" when the text does not read.
QString formatMsgTime(const QString &createdAt, const QDateTime &now);

// "今日 25 分钟 · 本周 180 分钟 · 连续打卡 6 天".
QString statusLine(const PartnerStudyStatus &status);

// The 50 emoji of the panel, in order.
const QStringList &emojiList();

} // namespace partnerchat

} // namespace bm
