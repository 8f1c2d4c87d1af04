// Notifications: for now the unread count.

#include "router.h"

namespace bm::standin {

namespace {

// scope "all" (the default) or "community" (likes, comments, follows and
// mentions).
Reply unreadCount(Call &call)
{
    const QString scope = call.query(QStringLiteral("scope")).value_or(QStringLiteral("all"));
    const bool community = scope == QLatin1String("community");
    if (!community && scope != QLatin1String("all"))
        return Reply::error(400, QStringLiteral("不支持的范围"));
    int count = 0;
    for (const Notification &n : call.me().notifications)
        count += !n.isRead && (!community || n.isCommunity());
    return Reply::ok(count);
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/notifications/unread-count"), Access::SignedIn, unreadCount);
}

const Area area("notifications", setup);

} // namespace

} // namespace bm::standin
