// Study buddies: for now the count of unread buddy messages.

#include "router.h"

namespace bm::standin {

namespace {

Reply unreadCount(Call &call)
{
    int count = 0;
    for (const Partner &p : call.me().partners)
        count += p.unread;
    return Reply::ok(QJsonObject{{QStringLiteral("count"), count}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/partners/unread-count"), Access::SignedIn, unreadCount);
}

const Area area("partners", setup);

} // namespace

} // namespace bm::standin
