/*
 * Maps a notification type to its icon, colour and community flag, and shortens a creation time
 * for display.
 */
#include "screens/notification/notification_style.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace bm {

NotificationStyle notificationStyle(const QString &type)
{
    // Built on the first call and kept for later ones. Keys match exactly, case included, so
    // "follow" would get the default style below.
    static const QHash<QString, NotificationStyle> table{
        {u"EXAM_REMINDER"_s, {u"event"_s, QColor(0xFFF44336), false}},
        {u"TASK_REMINDER"_s, {u"check_circle_outline"_s, QColor(0xFF3E9B63), false}},
        {u"PLAN_REMINDER"_s, {u"event"_s, QColor(0xFF6B7FD7), false}},
        {u"FOLLOW"_s, {u"person_add"_s, QColor(0xFF6B7FD7), true}},
        {u"COMMENT"_s, {u"chat_bubble"_s, QColor(0xFF007AFF), true}},
        {u"REPLY"_s, {u"chat_bubble"_s, QColor(0xFF007AFF), true}},
        {u"POST_LIKE"_s, {u"favorite"_s, QColor(0xFFFF3B30), true}},
        {u"COMMENT_LIKE"_s, {u"favorite"_s, QColor(0xFFFF3B30), true}},
        {u"MENTION"_s, {u"alternate_email"_s, QColor(0xFFFF9500), true}},
        {u"SYSTEM"_s, {u"info_outline"_s, QColor(0xFFFF9800), false}},
    };
    return table.value(type, NotificationStyle{u"notifications_none"_s, QColor(0xFF9E9E9E), false});
}

QString notificationTimeText(const std::optional<QString> &createdAt)
{
    if (!createdAt)
        return {};
    QString text = createdAt->left(16);
    // The search runs on the shortened text, so a date alone, such as "2026-03-05", has no "T" and
    // stays as it is.
    const qsizetype t = text.indexOf(u'T');
    if (t >= 0)
        text[t] = u' ';
    return text;
}

} // namespace bm
