// Notifications: the newest first in pages, the unread count, marking one
// or all of them read.

#include "router.h"

#include <algorithm>

namespace bm::standin {

namespace {

// Answers the signed-in user's notifications from the list kept in the account. The page and the
// unread count only read that list, while the two marking calls set the read flag in place, so the
// next count reflects them. Each notification becomes JSON at the moment it is answered, with
// empty content sent as null.
QJsonObject notificationJson(const Notification &n)
{
    return QJsonObject{{QStringLiteral("id"), n.id},
                       {QStringLiteral("title"), n.title},
                       {QStringLiteral("content"), n.content.isEmpty() ? QJsonValue() : QJsonValue(n.content)},
                       {QStringLiteral("notificationType"), n.notificationType},
                       {QStringLiteral("isRead"), n.isRead},
                       {QStringLiteral("createdAt"), n.createdAt.toString(Qt::ISODate)}};
}

Reply list(Call &call)
{
    // Values out of range are corrected, not refused: page 0 becomes 1 and size 500 becomes 100.
    // The answer repeats the corrected values.
    const qint64 page =
        std::max<qint64>(1, call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1);
    const qint64 size =
        std::clamp<qint64>(call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20, 1, 100);
    // A copy is sorted, so the account's own order stays. The stable sort keeps entries of the
    // same time in their stored order from page to page.
    QList<Notification> all = call.me().notifications;
    std::stable_sort(all.begin(), all.end(),
                     [](const Notification &a, const Notification &b) { return a.createdAt > b.createdAt; });
    QJsonArray items;
    // With 45 entries, page 3 of size 20 covers 40 to 44; a page past the end is empty.
    for (qint64 i = (page - 1) * size; i < std::min<qint64>(all.size(), page * size); ++i)
        items.append(notificationJson(all.at(i)));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), all.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

// scope "all" (the default) or "community" (follows, comments, replies,
// likes and mentions).
Reply unreadCount(Call &call)
{
    const QString scope = call.query(QStringLiteral("scope")).value_or(QStringLiteral("all"));
    const bool community = scope == QLatin1String("community");
    if (!community && scope != QLatin1String("all"))
        return Reply::error(400, QStringLiteral("不支持的范围"));
    int count = 0;
    // Each condition adds 0 or 1: unread, and for the community scope also of a community kind.
    for (const Notification &n : call.me().notifications)
        count += !n.isRead && (!community || n.isCommunity());
    return Reply::ok(count);
}

Reply markRead(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    for (Notification &n : call.me().notifications) {
        if (n.id == id) {
            // Marking a read one again succeeds as well; only an unknown id gets the 404.
            n.isRead = true;
            return Reply::ok(QJsonValue::Null);
        }
    }
    return Reply::refuse(404, QStringLiteral("通知不存在"));
}

Reply markAllRead(Call &call)
{
    int marked = 0;
    for (Notification &n : call.me().notifications) {
        // Counts before the flag is set, so the answer is the number that changed; a second call
        // gives 0.
        marked += !n.isRead;
        n.isRead = true;
    }
    return Reply::ok(marked);
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/notifications"), Access::SignedIn, list);
    router.add("GET", QStringLiteral("/notifications/unread-count"), Access::SignedIn, unreadCount);
    router.add("PUT", QStringLiteral("/notifications/read-all"), Access::SignedIn, markAllRead);
    router.add("PUT", QStringLiteral("/notifications/{id}/read"), Access::SignedIn, markRead);
}

const Area area("notifications", setup);

} // namespace

} // namespace bm::standin
