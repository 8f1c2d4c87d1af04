// Study buddies: the buddy list and the unread count (the chat's routes
// are in partner_chat.cpp).

#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// Sums the unread counters over the signed-in account's whole partner list, so the figure does not
// depend on paging; an empty list gives 0.
Reply unreadCount(Call &call)
{
    int count = 0;
    for (const Partner &p : call.me().partners)
        count += p.unread;
    return Reply::ok(QJsonObject{{QStringLiteral("count"), count}});
}

Reply partners(Call &call)
{
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    // Must come before the slice below: page 0 with size 20 would start at index -20, outside the
    // list.
    if (page < 1 || size < 1 || size > 100)
        return Reply::error(400, QStringLiteral("分页参数不正确"));
    const QList<Partner> &all = call.me().partners;
    QJsonArray items;
    // Pages count from 1: with 45 partners and size 20, page 3 covers indices 40 to 44. A page
    // past the end is no error; it gives an empty items array beside the full total.
    for (qint64 i = (page - 1) * size; i < all.size() && i < page * size; ++i) {
        const Partner &p = all.at(i);
        // An empty remark is sent as null, while displayName falls back to the nickname.
        items.append(
            QJsonObject{{QStringLiteral("partnerId"), p.id},
                        {QStringLiteral("uid"), p.uid},
                        {QStringLiteral("nickname"), p.nickname},
                        {QStringLiteral("remark"), p.remark.isEmpty() ? QJsonValue() : QJsonValue(p.remark)},
                        {QStringLiteral("displayName"), p.remark.isEmpty() ? p.nickname : p.remark},
                        {QStringLiteral("avatarUrl"), QJsonValue()},
                        {QStringLiteral("groupName"), p.groupName.isEmpty() ? QJsonValue() : QJsonValue(p.groupName)},
                        {QStringLiteral("isPinned"), p.pinned},
                        {QStringLiteral("unreadCount"), p.unread}});
    }
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), all.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/partners/unread-count"), Access::SignedIn, unreadCount);
    router.add("GET", QStringLiteral("/partners"), Access::SignedIn, partners);
}

// Hands setup over to Area; nothing else here refers to setup.
const Area area("partners", setup);

} // namespace

} // namespace bm::standin
