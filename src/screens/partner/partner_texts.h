#pragma once

// The texts of the buddy home, built from its records.

#include "models/partner_records.h"

#include <QDateTime>
#include <QString>

namespace bm {

namespace partnerhome {

// The time text of a conversation or request at `now` (local): "08:05" on
// the same day, "昨天", "N天前" for 2 to 6 days, else "3/9" within the
// current year or "2024/12/31" (also for dates after today); "" when the
// text does not read as an ISO-8601 date-time.
QString formatListTime(const QString &text, const QDateTime &now);
// The unread badge: the count up to 99, "99+" from 100 on.
QString badgeText(qint64 unread);
// The second line of a conversation card.
QString previewText(const PartnerConversation &c);
// The accessible label of a conversation card.
QString accessibleLabel(const PartnerConversation &c);
// "我的会话 · 3 · 5 条未读", or "还没有会话".
QString headLine(int conversations, qint64 unread);

} // namespace partnerhome

} // namespace bm
