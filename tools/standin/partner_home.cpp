// Study buddies, the home's side: conversations, requests to the user
// (accept or reject), recommendations, search by UID, sending a request
// (accepted at once when the other side had asked), per-buddy settings,
// the buddy profile and removing a buddy.

#include "router.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace bm::standin {

namespace {

// Used for conversation and request times, which therefore carry no milliseconds or zone; the
// profile's friendSince is written in ISO form instead.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Turns empty text into JSON null, so a reply field such as remark is either null or has content,
// and is not an empty string.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The pointer leads into me.partners itself, so edits through it are kept. Don't hold it across an
// append to or removal from that list. Null means the account has no partner with this id.
Partner *findPartner(Account &me, qint64 id)
{
    for (Partner &p : me.partners) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

// Looks only among the caller's own partners and throws the 404 as a Refusal, so a handler that
// gets past this call has a live reference and needs no check of its own.
Partner &partnerOr404(Call &call)
{
    Partner *p = findPartner(call.me(), call.idParam(QStringLiteral("id")));
    if (!p)
        throw Refusal{Reply::refuse(404, QStringLiteral("搭子不存在"))};
    return *p;
}

bool isPartnerUid(const Account &me, const QString &uid)
{
    return std::any_of(me.partners.begin(), me.partners.end(), [&](const Partner &p) { return p.uid == uid; });
}

// Requests the account can see now.
QList<BuddyRequest> visibleRequests(Call &call)
{
    // The result holds copies, so a caller may remove entries from home.requests while still
    // reading what it got here.
    BuddyHome &home = call.me().buddyHome;
    const qint64 now = call.store.nowMs();
    QList<BuddyRequest> out;
    for (const BuddyRequest &r : home.requests) {
        // A delay of 0 means visible at once. Otherwise the delay counts from the first listing:
        // with 5000 and a first read at 100000, the request appears from 105000 on. Until a first
        // read is recorded, delayed requests stay hidden.
        if (r.visibleAfterFirstReadMs == 0
            || (home.firstRequestsReadMs > 0 && now >= home.firstRequestsReadMs + r.visibleAfterFirstReadMs))
            out.append(r);
    }
    return out;
}

// The last message of a conversation: the history's newest, or the seeded one.
struct LastMessage {
    QString text;
    QDateTime at;
    bool mine = false;
};

LastMessage lastMessageOf(const Account &me, const Partner &p)
{
    // A buddy without history still gets a preview, from the fields that addBuddy, among others,
    // fills in.
    if (p.messages.isEmpty())
        return {p.lastPreview, p.lastAt, p.lastMine};
    // Relies on messages being kept oldest to newest.
    const QJsonObject m = p.messages.last();
    const QString type = m.value(QStringLiteral("messageType")).toString();
    QString text = m.value(QStringLiteral("content")).toString();
    // These three types show a fixed label in place of their content; with another or a missing
    // type, the content itself is the preview.
    if (type == QLatin1String("IMAGE"))
        text = QStringLiteral("[图片]");
    else if (type == QLatin1String("FILE"))
        text = QStringLiteral("[文件]");
    else if (type == QLatin1String("SHARE"))
        text = QStringLiteral("[分享帖子]");
    // A missing or unreadable createdAt gives an invalid time, which conversations sends as null.
    return {text, QDateTime::fromString(m.value(QStringLiteral("createdAt")).toString(), Qt::ISODate),
            m.value(QStringLiteral("senderId")).toInteger() == me.id};
}

// Makes no check for duplicates, so callers must do it first: handleRequest looks by id, add by
// UID. Appending may move the list's elements, which ends the use of earlier pointers into
// me.partners.
void addBuddy(Account &me, const BuddyRequest &from, const QDateTime &now)
{
    Partner p;
    // The partner's id is the requester's user id, not the id of the request; the {id} in the
    // partner routes is matched against it.
    p.id = from.fromId;
    p.nickname = from.nickname;
    p.uid = from.uid;
    p.studyGoal = from.studyGoal;
    p.friendSince = now;
    // Stands in as the last message until there is history, and with the time below it places the
    // new buddy by the moment of acceptance.
    p.lastPreview = QStringLiteral("我们已经是搭子了，一起加油吧！");
    p.lastAt = now;
    me.partners.append(p);
}

Reply conversations(Call &call)
{
    const Account &me = call.me();
    // Sorting pointers avoids copying whole partners with their histories. They stay valid because
    // the list isn't changed in this handler.
    QList<const Partner *> order;
    for (const Partner &p : me.partners)
        order.append(&p);
    // Pinned first, then the latest message first.
    std::stable_sort(order.begin(), order.end(), [&](const Partner *a, const Partner *b) {
        // Time counts only between two partners with the same pin state, so a pinned chat from
        // Monday comes before an unpinned one from Tuesday. Equal times keep their order in
        // me.partners, as the sort is stable.
        if (a->pinned != b->pinned)
            return a->pinned;
        return lastMessageOf(me, *a).at > lastMessageOf(me, *b).at;
    });
    QJsonArray out;
    for (const Partner *p : order) {
        const LastMessage last = lastMessageOf(me, *p);
        // displayName prefers the remark and falls back to the nickname, while both are also sent
        // separately.
        out.append(QJsonObject{{QStringLiteral("partnerId"), p->id},
                               {QStringLiteral("nickname"), p->nickname},
                               {QStringLiteral("displayName"), p->remark.isEmpty() ? p->nickname : p->remark},
                               {QStringLiteral("remark"), textOrNull(p->remark)},
                               {QStringLiteral("avatarUrl"), QJsonValue()},
                               {QStringLiteral("uid"), p->uid},
                               {QStringLiteral("lastMessage"), textOrNull(last.text)},
                               {QStringLiteral("isSender"), last.mine},
                               {QStringLiteral("lastMessageTime"),
                                last.at.isValid() ? QJsonValue(last.at.toString(kTimeFormat)) : QJsonValue()},
                               {QStringLiteral("unreadCount"), p->unread},
                               {QStringLiteral("isPinned"), p->pinned}});
    }
    return Reply::ok(out);
}

Reply requests(Call &call)
{
    BuddyHome &home = call.me().buddyHome;
    // This read has a side effect: the first one starts the clock for delayed requests, and 0
    // marks that it hasn't happened yet. Later reads must leave the value alone, or the delays
    // would start over.
    if (home.firstRequestsReadMs == 0)
        home.firstRequestsReadMs = call.store.nowMs();
    QJsonArray out;
    for (const BuddyRequest &r : visibleRequests(call)) {
        out.append(QJsonObject{{QStringLiteral("id"), r.id},
                               {QStringLiteral("fromUserId"), r.fromId},
                               {QStringLiteral("nickname"), r.nickname},
                               {QStringLiteral("avatarUrl"), QJsonValue()},
                               {QStringLiteral("uid"), r.uid},
                               {QStringLiteral("createdAt"), r.createdAt.toString(kTimeFormat)}});
    }
    return Reply::ok(out);
}

Reply handleRequest(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    const QJsonValue accept = call.body().value(QStringLiteral("accept"));
    // Only a real JSON boolean passes. A missing value, null, 1 or "true" is refused before
    // anything changes.
    if (!accept.isBool())
        return Reply::refuse(400, QStringLiteral("缺少参数 accept"));
    Account &me = call.me();
    const QList<BuddyRequest> visible = visibleRequests(call);
    const auto it = std::find_if(visible.begin(), visible.end(), [&](const BuddyRequest &r) { return r.id == id; });
    // A request still hidden by its delay gets the same answer as one that is gone, so it can't be
    // handled early.
    if (it == visible.end())
        return Reply::refuse(404, QStringLiteral("该申请已处理或不存在"));
    const BuddyRequest request = *it;
    // Accepting and rejecting both use up the request, so a second call with this id ends in the
    // 404 above.
    me.buddyHome.requests.removeIf([&](const BuddyRequest &r) { return r.id == id; });
    // The lookup avoids a second entry when the requester is already a partner; the reply still
    // reports accepted as true.
    if (accept.toBool() && !findPartner(me, request.fromId))
        addBuddy(me, request, call.store.now());
    return Reply::ok(QJsonObject{{QStringLiteral("accepted"), accept.toBool()}});
}

Reply recommend(Call &call)
{
    // Without a limit up to 10 people are returned; a limit of 0 or less gives an empty list,
    // because the loop doesn't start.
    const qint64 limit = call.query(QStringLiteral("limit")) ? call.queryInt(QStringLiteral("limit")) : 10;
    BuddyHome &home = call.me().buddyHome;
    QList<const BuddyPerson *> pool;
    for (const BuddyPerson &p : home.people) {
        if (p.recommended)
            pool.append(&p);
    }
    // Each ask starts one further along, so "换一批" shows another order.
    QJsonArray out;
    // With a pool of A, B, C, a limit of 2 and turn 1, this yields B, C; the next ask yields C, A.
    // Stopping at the pool's size keeps anyone from appearing twice and keeps the modulo from
    // running on an empty pool.
    for (qsizetype i = 0; i < pool.size() && i < limit; ++i) {
        const BuddyPerson &p = *pool.at((i + home.recommendTurn) % pool.size());
        // Existing partners aren't filtered out of the pool, only flagged through isPartner.
        out.append(QJsonObject{{QStringLiteral("userId"), p.id},
                               {QStringLiteral("uid"), p.uid},
                               {QStringLiteral("nickname"), p.nickname},
                               {QStringLiteral("avatarUrl"), QJsonValue()},
                               {QStringLiteral("reasons"), QJsonArray::fromStringList(p.reasons)},
                               {QStringLiteral("isPartner"), isPartnerUid(call.me(), p.uid)}});
    }
    ++home.recommendTurn;
    return Reply::ok(out);
}

const BuddyPerson *personByUid(const Account &me, const QString &uid)
{
    for (const BuddyPerson &p : me.buddyHome.people) {
        if (p.uid == uid)
            return &p;
    }
    return nullptr;
}

// Returns the UID unchanged or throws a 400, so search and add can use the result directly. A UID
// missing from the search query arrives as empty text and fails the pattern.
QString checkedUid(Call &call, const QString &uid)
{
    static const QRegularExpression sevenDigits(QStringLiteral("^[0-9]{7}$"));
    if (!sevenDigits.match(uid).hasMatch())
        throw Refusal{Reply::refuse(400, QStringLiteral("UID格式不正确"))};
    if (uid == call.me().uid)
        throw Refusal{Reply::refuse(400, QStringLiteral("不能添加自己为搭子"))};
    return uid;
}

Reply search(Call &call)
{
    const QString uid = checkedUid(call, call.query(QStringLiteral("uid")).value_or(QString()));
    // Partners are searched first, since addBuddy builds them from a request and they need not be
    // listed in people. The reply gives the nickname, not the user's remark.
    for (const Partner &p : call.me().partners) {
        if (p.uid == uid)
            return Reply::ok(QJsonObject{{QStringLiteral("uid"), p.uid},
                                         {QStringLiteral("nickname"), p.nickname},
                                         {QStringLiteral("avatarUrl"), QJsonValue()}});
    }
    const BuddyPerson *p = personByUid(call.me(), uid);
    if (!p)
        return Reply::refuse(404, QStringLiteral("没有找到这个 UID 的用户"));
    return Reply::ok(QJsonObject{{QStringLiteral("uid"), p->uid},
                                 {QStringLiteral("nickname"), p->nickname},
                                 {QStringLiteral("avatarUrl"), QJsonValue()}});
}

Reply add(Call &call)
{
    const QJsonObject body = call.body();
    const QString uid = checkedUid(call, reqText(body, QStringLiteral("uid")));
    (void)optText(body, QStringLiteral("message"));
    Account &me = call.me();
    // Must come before the request handling below, because addBuddy would append a second entry
    // for the same person.
    if (isPartnerUid(me, uid))
        return Reply::refuse(400, QStringLiteral("你们已经是搭子了"));
    const BuddyPerson *person = personByUid(me, uid);
    if (!person)
        return Reply::refuse(404, QStringLiteral("没有找到这个 UID 的用户"));
    // The other side asked already: buddies at once.
    const QList<BuddyRequest> visible = visibleRequests(call);
    // Only visible requests count. If the other side's request is still delayed, the call goes on
    // as an ordinary request and answers autoAccepted false.
    const auto asked =
        std::find_if(visible.begin(), visible.end(), [&](const BuddyRequest &r) { return r.uid == uid; });
    if (asked != visible.end()) {
        const BuddyRequest request = *asked;
        me.buddyHome.requests.removeIf([&](const BuddyRequest &r) { return r.id == request.id; });
        addBuddy(me, request, call.store.now());
        return Reply::ok(QJsonObject{{QStringLiteral("autoAccepted"), true}});
    }
    // Checked after the auto-accept, so a user who already sent a request can still become a buddy
    // by asking again once the other side's request is visible.
    if (me.buddyHome.requested.contains(uid))
        return Reply::refuse(400, QStringLiteral("已经发送过申请，请等待对方确认"));
    me.buddyHome.requested.insert(uid);
    return Reply::ok(QJsonObject{{QStringLiteral("autoAccepted"), false}});
}

Reply updateMeta(Call &call)
{
    Partner &p = partnerOr404(call);
    const QJsonObject body = call.body();
    const std::optional<QString> remark = optText(body, QStringLiteral("remark"));
    const std::optional<QString> group = optText(body, QStringLiteral("groupName"));
    const std::optional<QString> background = optText(body, QStringLiteral("chatBackground"));
    const QJsonValue pinned = body.value(QStringLiteral("isPinned"));
    // Absent and null both mean "leave the pin as it is"; other non-boolean values are refused.
    if (!pinned.isUndefined() && !pinned.isNull() && !pinned.isBool())
        return Reply::refuse(400, QStringLiteral("参数 isPinned 无效"));
    // The length is taken before trimming, so surrounding spaces count. All checks come before the
    // first assignment, so a refused call leaves the partner untouched.
    if (remark && remark->size() > 20)
        return Reply::refuse(400, QStringLiteral("备注名最多 20 个字"));
    // A field that wasn't sent keeps its value. A remark that trims to nothing clears the old one,
    // and conversations then shows the nickname again.
    if (remark)
        p.remark = remark->trimmed();
    if (group)
        p.groupName = group->trimmed();
    if (background)
        p.chatBackground = *background;
    if (pinned.isBool())
        p.pinned = pinned.toBool();
    return Reply::ok(QJsonObject{{QStringLiteral("partnerId"), p.id}});
}

Reply profile(Call &call)
{
    const Partner &p = partnerOr404(call);
    return Reply::ok(
        QJsonObject{{QStringLiteral("partnerId"), p.id},
                    {QStringLiteral("nickname"), p.nickname},
                    {QStringLiteral("avatarUrl"), QJsonValue()},
                    {QStringLiteral("uid"), p.uid},
                    {QStringLiteral("remark"), textOrNull(p.remark)},
                    {QStringLiteral("groupName"), textOrNull(p.groupName)},
                    {QStringLiteral("studyGoal"), textOrNull(p.studyGoal)},
                    {QStringLiteral("friendSince"),
                     p.friendSince.isValid() ? QJsonValue(p.friendSince.toString(Qt::ISODate)) : QJsonValue()},
                    {QStringLiteral("chatBackground"), textOrNull(p.chatBackground)}});
}

Reply remove(Call &call)
{
    const Partner &p = partnerOr404(call);
    // Copied because p refers to an element of the list being changed: removeIf shifts elements,
    // so reading p.id inside the lambda could compare against another partner.
    const qint64 id = p.id;
    // The message history is part of the Partner and goes with it.
    call.me().partners.removeIf([&](const Partner &q) { return q.id == id; });
    return Reply::ok();
}

// Each route asks for SignedIn, as the handlers all work on the account from call.me().
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/partners/conversations"), Access::SignedIn, conversations);
    router.add("GET", QStringLiteral("/partners/requests"), Access::SignedIn, requests);
    router.add("PUT", QStringLiteral("/partners/requests/{id}"), Access::SignedIn, handleRequest);
    router.add("GET", QStringLiteral("/partners/recommend"), Access::SignedIn, recommend);
    router.add("GET", QStringLiteral("/partners/search"), Access::SignedIn, search);
    router.add("POST", QStringLiteral("/partners"), Access::SignedIn, add);
    router.add("PUT", QStringLiteral("/partners/{id}/meta"), Access::SignedIn, updateMeta);
    router.add("GET", QStringLiteral("/partners/{id}/profile"), Access::SignedIn, profile);
    router.add("DELETE", QStringLiteral("/partners/{id}"), Access::SignedIn, remove);
}

const Area area("partner-home", setup);

} // namespace

} // namespace bm::standin
