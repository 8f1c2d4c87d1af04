// Study buddies: the buddy list, sending a message (a forwarded post lands
// in that buddy's history as a "SHARE" message) and the unread count.

#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

Reply unreadCount(Call &call)
{
    int count = 0;
    for (const Partner &p : call.me().partners)
        count += p.unread;
    return Reply::ok(QJsonObject{{QStringLiteral("count"), count}});
}

Partner *partnerOr404(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    for (Partner &p : call.me().partners) {
        if (p.id == id)
            return &p;
    }
    throw Refusal{Reply::error(404, QStringLiteral("搭子不存在"))};
}

Reply partners(Call &call)
{
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    if (page < 1 || size < 1 || size > 100)
        return Reply::error(400, QStringLiteral("分页参数不正确"));
    const QList<Partner> &all = call.me().partners;
    QJsonArray items;
    for (qint64 i = (page - 1) * size; i < all.size() && i < page * size; ++i) {
        const Partner &p = all.at(i);
        items.append(QJsonObject{{QStringLiteral("partnerId"), p.id},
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

Reply sendMessage(Call &call)
{
    Partner &p = *partnerOr404(call);
    const QJsonObject body = call.body();
    const QString content = reqText(body, QStringLiteral("content"));
    const QString type = optText(body, QStringLiteral("messageType")).value_or(QStringLiteral("TEXT"));
    static const QStringList kTypes = {QStringLiteral("TEXT"), QStringLiteral("IMAGE"), QStringLiteral("FILE"),
                                       QStringLiteral("SHARE")};
    if (!kTypes.contains(type))
        return Reply::refuse(400, QStringLiteral("不支持的消息类型"));
    if (content.trimmed().isEmpty())
        return Reply::refuse(400, QStringLiteral("消息不能为空"));
    const QJsonObject message{{QStringLiteral("id"), qint64(p.messages.size() + 1)},
                              {QStringLiteral("senderId"), call.me().id},
                              {QStringLiteral("receiverId"), p.id},
                              {QStringLiteral("content"), content},
                              {QStringLiteral("messageType"), type},
                              {QStringLiteral("createdAt"), call.store.now().toString(Qt::ISODate)}};
    p.messages.append(message);
    return Reply::ok(message);
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/partners/unread-count"), Access::SignedIn, unreadCount);
    router.add("GET", QStringLiteral("/partners"), Access::SignedIn, partners);
    router.add("POST", QStringLiteral("/partners/{id}/messages"), Access::SignedIn, sendMessage);
}

const Area area("partners", setup);

} // namespace

} // namespace bm::standin
