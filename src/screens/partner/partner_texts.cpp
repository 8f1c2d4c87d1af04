/*
 * Plain functions that turn timestamps, unread counts and conversation records into the Chinese
 * strings of the buddy home, with the spoken label built on the same preview text as the card.
 */
#include "screens/partner/partner_texts.h"

#include "utils/iso_date_time.h"

using namespace Qt::StringLiterals;

namespace bm {

namespace partnerhome {

QString formatListTime(const QString &text, const QDateTime &now)
{
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (!parsed)
        return {};
    const QDateTime local = parsed->toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    // Calendar days are counted, not 24-hour spans: a message from 23:50 read at 00:10 gives d = 1
    // and shows 昨天. A later date gives a negative d and falls through to the year check.
    const qint64 d = day.daysTo(today);
    if (d == 0)
        return local.toString(u"HH:mm"_s);
    if (d == 1)
        return u"昨天"_s;
    if (d >= 2 && d <= 6)
        return QString::number(d) + u"天前"_s;
    if (day.year() == today.year())
        return u"%1/%2"_s.arg(day.month()).arg(day.day());
    return u"%1/%2/%3"_s.arg(day.year()).arg(day.month()).arg(day.day());
}

QString badgeText(qint64 unread)
{
    return unread >= 100 ? u"99+"_s : QString::number(unread);
}

QString previewText(const PartnerConversation &c)
{
    // A blank message gets the placeholder without the 我： prefix, even when the user sent it.
    if (!c.lastMessage || c.lastMessage->trimmed().isEmpty())
        return u"开始聊聊吧"_s;
    return c.isSender ? u"我："_s + *c.lastMessage : *c.lastMessage;
}

QString accessibleLabel(const PartnerConversation &c)
{
    QString label = c.shownName() + u"，"_s;
    // Spoken in full, so 150 is read as 150 where the badge shows 99+.
    if (c.unreadCount > 0)
        label += QString::number(c.unreadCount) + u" 条未读消息，"_s;
    return label + previewText(c);
}

QString headLine(int conversations, qint64 unread)
{
    if (conversations == 0)
        return u"还没有会话"_s;
    QString line = u"我的会话 · "_s + QString::number(conversations);
    if (unread >= 1)
        line += u" · "_s + QString::number(unread) + u" 条未读"_s;
    return line;
}

} // namespace partnerhome

} // namespace bm
