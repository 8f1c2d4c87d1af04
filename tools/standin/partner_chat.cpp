// Study buddies, the chat's side: history pages, sending (a forwarded post
// lands here too, as a "SHARE" message), recalling (refused after two
// minutes), clearing, marking read, presence (周雨晴 is online), the study
// status, and the buddies' event stream GET /partners/stream?token=…: the
// token travels in the query and a missing or expired one gets 401; a
// stream starts with "connected", sends "ping" every 15 seconds and ends
// when its token expires. A buddy answers a text about two seconds after
// it was sent (over the stream) and reads the user's messages a little
// later. The first buddy's history is seeded on first use: about sixty
// messages over six days, of every kind, with a quoted reply and a
// recalled one.

#include "community_world.h"
#include "demo_picture.h"
#include "router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimer>

namespace bm::standin {

namespace {

// Runs the chat between the signed-in user and the study buddies. Messages are stored as JSON in
// the partner's list, oldest first, and are completed for the viewer when they are answered. The
// handlers reach a partner through one lookup that seeds the chats first, so history exists before
// it is read or changed. Sending a text starts two timers: one appends the buddy's reply and
// publishes it to the account's open streams, the other marks the user's messages as read. Message
// ids, streams and seeding marks live in one ChatWorld per store.
constexpr int kPingMs = 15'000;
constexpr int kAnswerMs = 2'000;
constexpr int kReadMs = 4'000;
// The limit itself is already too late: a message exactly 120,000 ms old can no longer be
// recalled.
constexpr qint64 kRecallWindowMs = 120'000;
// Counted in UTF-16 units, as QString::size() does, so an emoji outside the basic plane takes two.
// Applies to TEXT messages only.
constexpr int kMaxTextLength = 500;
// The one buddy who gets the long seeded history and is reported as online.
constexpr qint64 kSeededBuddy = 501;

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Whole seconds and no time zone. recall() parses this text back, which Qt then reads as local
// time.
QString timeText(const QDateTime &at)
{
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The chat's state beside the store: message ids, open streams, seeding.
class ChatWorld : public QObject
{
public:
    // One timer serves all streams and runs from the creation of this object, so the first ping of
    // a stream comes anywhere up to 15 seconds after it opened.
    explicit ChatWorld(Store &s)
        : store(s)
    {
        m_pinger.setInterval(kPingMs);
        QObject::connect(&m_pinger, &QTimer::timeout, this, [this] { ping(); });
        m_pinger.start();
    }

    // Created on first use and kept in the store, so all handlers of one store share it. The cast
    // is right only as long as nothing else is put into that slot.
    static ChatWorld &of(Store &store)
    {
        if (!store.partnerChatState)
            store.partnerChatState = std::make_shared<ChatWorld>(store);
        return *static_cast<ChatWorld *>(store.partnerChatState.get());
    }

    Store &store;

    qint64 nextId() { return ++m_lastId; }

    // The headers and the "connected" event go out before the stream is listed, so they come ahead
    // of any ping or message. The token is kept because ping() checks it again later.
    void openStream(const Account &account, const QString &token, test::FakeResponder out)
    {
        out.startStream(200, "text/event-stream");
        out.sendEvent("connected", compact(QJsonObject{{QStringLiteral("ok"), true}}));
        m_listeners.append(Listener{account.id, token, std::move(out)});
    }

    // Sends to every open stream of the account, for instance two windows, each event with its own
    // rising id. Without a stream the event is dropped; the message is still found through the
    // history. Closed streams are skipped here and removed by ping().
    void publish(qint64 accountId, const QByteArray &name, const QJsonObject &data)
    {
        const QByteArray text = compact(data);
        for (Listener &l : m_listeners) {
            if (l.accountId == accountId && l.out.isOpen())
                l.out.sendEvent(name, text, QByteArray::number(++m_lastEvent));
        }
    }

    int openStreamCount() const { return int(m_listeners.size()); }

    void seed(Account &me);

private:
    // Holds the account by id, so an entry does not depend on where the account object lies.
    struct Listener {
        qint64 accountId = 0;
        QString token;
        test::FakeResponder out;
    };

    // Runs from the last entry to the first, so a removal shifts only entries already visited:
    // taking out index 1 of three moves index 2 down, and that one is done. The reference is dead
    // after removeAt(), hence the continue. An expired token is noticed here, at the next ping,
    // not at the moment it expires.
    void ping()
    {
        // Streams whose token expired end here; closed ones are forgotten.
        for (qsizetype i = m_listeners.size() - 1; i >= 0; --i) {
            Listener &l = m_listeners[i];
            if (!l.out.isOpen()) {
                m_listeners.removeAt(i);
                continue;
            }
            if (!store.accountForToken(l.token)) {
                l.out.endStream();
                m_listeners.removeAt(i);
                continue;
            }
            l.out.sendEvent("ping", "{}");
        }
    }

    // Message ids count up from 70001 in a sequence of their own, apart from the store's ids.
    qint64 m_lastId = 70000;
    qint64 m_lastEvent = 0;
    // Accounts whose chats were already filled. It stays marked after a clear, so a cleared chat
    // does not fill up again.
    QSet<qint64> m_seeded;
    QList<Listener> m_listeners;
    QTimer m_pinger;
};

// Returns a pointer into the account's partner list, or null. Do not keep it past a change of that
// list or across a timer.
Partner *findPartner(Account &me, qint64 id)
{
    for (Partner &p : me.partners) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

// The entry point of every handler with a partner id in its path. Seeding comes first, so even the
// first request for a chat sees its history; an unknown id then ends the request with a 404.
Partner &partnerOr404(Call &call)
{
    ChatWorld::of(call.store).seed(call.me());
    Partner *p = findPartner(call.me(), call.idParam(QStringLiteral("id")));
    if (!p)
        throw Refusal{Reply::refuse(404, QStringLiteral("搭子不存在"))};
    return *p;
}

// A stored message as the signed-in user sees it.
QJsonObject shown(const QJsonObject &stored, qint64 meId)
{
    // Works on a copy: isMine depends on who is looking and is never stored. The two flags are
    // filled in for stored messages that lack them, so a client always finds them.
    QJsonObject m = stored;
    m.insert(QStringLiteral("isMine"), stored.value(QStringLiteral("senderId")).toInteger() == meId);
    if (!m.contains(QStringLiteral("isRecalled")))
        m.insert(QStringLiteral("isRecalled"), false);
    if (!m.contains(QStringLiteral("isRead")))
        m.insert(QStringLiteral("isRead"), false);
    return m;
}

// Builds a copy for the new message, not a link to the old one. A message already recalled is
// quoted with empty content and the recalled mark.
QJsonObject quoteOf(const QJsonObject &stored, const QString &nickname)
{
    const bool recalled = stored.value(QStringLiteral("isRecalled")).toBool();
    return QJsonObject{
        {QStringLiteral("nickname"), nickname},
        {QStringLiteral("content"), recalled ? QString() : stored.value(QStringLiteral("content")).toString()},
        {QStringLiteral("messageType"), stored.value(QStringLiteral("messageType")).toString()},
        {QStringLiteral("recalled"), recalled}};
}

void ChatWorld::seed(Account &me)
{
    if (m_seeded.contains(me.id))
        return;
    // Marked before any work, so each account is filled at most once, whatever the returns below
    // decide.
    m_seeded.insert(me.id);
    // The other buddies' chats hold the last message their conversation
    // lists, so that opening one shows what the list promised.
    for (Partner &other : me.partners) {
        // Skips the buddy with the long history, chats that already have messages, and
        // conversations without a preview to show.
        if (other.id == kSeededBuddy || !other.messages.isEmpty() || other.lastPreview.isEmpty())
            continue;
        // One message stands for the whole conversation. The user's own counts as read; the
        // buddy's is read only if the unread count is 0.
        other.messages.append(QJsonObject{{QStringLiteral("id"), nextId()},
                                          {QStringLiteral("senderId"), other.lastMine ? me.id : other.id},
                                          {QStringLiteral("receiverId"), other.lastMine ? other.id : me.id},
                                          {QStringLiteral("createdAt"), timeText(other.lastAt)},
                                          {QStringLiteral("isRead"), other.lastMine || other.unread == 0},
                                          {QStringLiteral("isRecalled"), false},
                                          {QStringLiteral("messageType"), QStringLiteral("TEXT")},
                                          {QStringLiteral("content"), other.lastPreview}});
    }
    // The long history needs this buddy among the account's partners and a chat that is still
    // empty.
    Partner *p = findPartner(me, kSeededBuddy);
    if (!p || !p->messages.isEmpty())
        return;
    // Taken once, so that all times below refer to the same moment.
    const QDateTime now = store.now();
    const QDate today = now.date();

    // A picture the buddy sent, served by GET /files/image/{name}.
    const QString pictureName = QStringLiteral("chat-%1-notes.png").arg(me.id);
    // The account id is part of the name, so each account has its own picture: account 12 gets
    // chat-12-notes.png.
    store.images.insert(pictureName, Store::StoredImage{demoPicture(480, 640, 0xF2C28B, 0x8A3F73), "image/png"});
    const QString pictureUrl = QStringLiteral("/files/image/") + pictureName;

    // A post of the community to forward.
    const community::World &w = community::world(store);
    // Used as it stands only if the loop below finds no post with both a picture and text.
    QJsonObject share{
        {QStringLiteral("postId"), 1},
        {QStringLiteral("author"), QStringLiteral("澄屿学长")},
        {QStringLiteral("content"), QStringLiteral("高数期末复习路线：先过一遍课本例题，再刷近五年真题。")}};
    // The first fitting post wins, with its text cut to 120 characters. An author who is not found
    // gets a general nickname.
    for (const community::Post &post : w.posts) {
        if (!post.imageUrls.isEmpty() && !post.content.isEmpty()) {
            const community::Member *author = w.member(post.authorId);
            share = QJsonObject{{QStringLiteral("postId"), post.id},
                                {QStringLiteral("author"), author ? author->nickname : QStringLiteral("同学")},
                                {QStringLiteral("content"), post.content.left(120)},
                                {QStringLiteral("tag"), post.tag},
                                {QStringLiteral("imageUrl"), post.imageUrls.first()}};
            break;
        }
    }

    // The type is either a real message type or a marker starting with "@" that the loop replaces.
    // Today's rows leave the time empty, since theirs is computed.
    struct Line {
        int daysAgo;
        const char *time;
        bool mine;
        const char *type;
        const char *content;
    };
    // Oldest first. "@file", "@foreign-file", "@picture" and "@share" are
    // filled in below.
    static const Line lines[] = {
        {6, "19:02", false, "TEXT", "在吗？这周要不要一起复习高数"},
        {6, "19:03", true, "TEXT", "好呀！我正好卡在多元函数的极值"},
        {6, "19:05", false, "TEXT", "我也是，拉格朗日乘数法总是列不对方程"},
        {6, "19:06", true, "TEXT", "那我们每天晚上七点在图书馆三楼？"},
        {6, "19:07", false, "TEXT", "可以～我带上笔记"},
        {6, "21:40", true, "TEXT", "今天第一章刷完了，错了 4 道"},
        {6, "21:43", false, "TEXT", "厉害！我还差两节"},
        {5, "08:15", false, "TEXT", "早呀，今天打卡了吗"},
        {5, "08:16", true, "TEXT", "刚打完 ✅"},
        {5, "08:20", false, "@picture", ""},
        {5, "08:21", false, "TEXT", "这是我整理的重积分换元公式"},
        {5, "08:30", true, "TEXT", "太有用了，收藏了"},
        {5, "12:10", true, "TEXT", "中午食堂的麻辣香锅排队好长"},
        {5, "12:11", false, "TEXT", "哈哈我点了外卖"},
        {5, "19:00", false, "TEXT", "我到图书馆了，三楼靠窗"},
        {5, "19:02", true, "TEXT", "马上到"},
        {5, "22:15", true, "TEXT", "今天效率好高，学了快三个小时"},
        {5, "22:16", false, "TEXT", "明天继续！"},
        {4, "09:00", true, "@file", ""},
        {4, "09:01", true, "TEXT", "老师发的复习提纲，你看看"},
        {4, "09:30", false, "TEXT", "收到，第三部分好多"},
        {4, "09:31", false, "TEXT", "曲线积分那里我完全不会"},
        {4, "09:35", true, "TEXT", "格林公式记住条件就好：闭曲线、正向、偏导连续"},
        {4, "09:36", false, "TEXT", "原来如此"},
        {4, "20:05", false, "@foreign-file", ""},
        {4, "20:06", false, "TEXT", "学长分享的往年真题，放在网盘里了"},
        {4, "20:10", true, "TEXT", "好的我晚点下载"},
        {3, "07:50", false, "TEXT", "今天我要早点去占座"},
        {3, "07:51", true, "TEXT", "帮我也占一个 🙏"},
        {3, "07:55", false, "TEXT", "没问题"},
        {3, "13:20", true, "@share", ""},
        {3, "13:21", true, "TEXT", "这篇复习路线写得挺清楚"},
        {3, "13:40", false, "TEXT", "我也看到了，准备按这个来"},
        {3, "18:30", true, "TEXT", "晚上我可能晚到十分钟"},
        {3, "18:31", false, "TEXT", "好～"},
        {2, "10:00", false, "TEXT", "线代的特征值你复习了吗"},
        {2, "10:02", true, "TEXT", "复习了一半，相似对角化还不太熟"},
        {2, "10:05", false, "TEXT", "我们周末一起过一遍？"},
        {2, "10:06", true, "TEXT", "好主意"},
        {2, "16:45", false, "TEXT", "今天的模拟卷我考了 82"},
        {2, "16:47", true, "TEXT", "比上次高了 10 分！"},
        {2, "16:48", false, "TEXT", "嘿嘿，多亏你讲的格林公式"},
        {2, "21:00", true, "@recalled", "发错了"},
        {2, "21:01", true, "TEXT", "今天早点休息吧"},
        {1, "08:40", false, "TEXT", "早上好，今天图书馆人好多"},
        {1, "08:42", true, "TEXT", "那我们去四楼"},
        {1, "12:30", false, "TEXT", "你午饭吃了吗"},
        {1, "12:31", true, "TEXT", "吃了，在看错题本"},
        {1, "19:10", false, "TEXT", "今晚复习到几点？"},
        {1, "19:11", true, "TEXT", "十点吧，然后背单词"},
        {1, "22:05", false, "TEXT", "我背完 60 个单词了"},
        {1, "22:06", true, "TEXT", "我才 40 个 😭"},
        {0, "", false, "TEXT", "今天我们把第五章的习题过一遍吧"},
        {0, "", true, "@reply", "好，我先把第 3 题的思路写出来"},
        {0, "", false, "TEXT", "第 3 题用换元法会简单很多"},
        {0, "", true, "TEXT", "懂了，谢谢！"},
        {0, "", false, "TEXT", "明天图书馆见？六点半三楼"},
    };
    // Taken from the table, so the check for the last row below still fits when rows are added.
    const int count = int(sizeof(lines) / sizeof(lines[0]));
    // Today's messages come shortly before now, whatever the hour.
    int todayIndex = 0;
    // Must equal the number of rows with daysAgo 0. The five rows land 48, 39, 30, 21 and 12
    // minutes before now. If rows were added without raising it, a sixth would fall 3 minutes
    // before now and a seventh in the future.
    const int todayCount = 5;
    // Id of the buddy's first message today, which the "@reply" row quotes. It is 0 until that row
    // has passed, so the quoted row must come before the reply in the table.
    qint64 quotedId = 0;
    for (int i = 0; i < count; ++i) {
        const Line &l = lines[i];
        QDateTime at;
        if (l.daysAgo == 0) {
            at = now.addSecs(-60 * (12 + 9 * (todayCount - 1 - todayIndex)));
            ++todayIndex;
        } else {
            at = QDateTime(today.addDays(-l.daysAgo),
                           QTime::fromString(QString::fromLatin1(l.time), QStringLiteral("HH:mm")));
        }
        QString type = QString::fromLatin1(l.type);
        QString content = QString::fromUtf8(l.content);
        QJsonObject m{{QStringLiteral("id"), nextId()},
                      {QStringLiteral("senderId"), l.mine ? me.id : p->id},
                      {QStringLiteral("receiverId"), l.mine ? p->id : me.id},
                      {QStringLiteral("createdAt"), timeText(at)},
                      {QStringLiteral("isRead"), true},
                      {QStringLiteral("isRecalled"), false}};
        // Each marker is swapped for a type the client knows. For IMAGE the content is a path; for
        // FILE and SHARE it is a JSON object written as text, so a reader has to parse it a second
        // time.
        if (type == u"@picture") {
            type = QStringLiteral("IMAGE");
            content = pictureUrl;
        } else if (type == u"@file") {
            type = QStringLiteral("FILE");
            content =
                QString::fromUtf8(R"({"url":"/uploads/documents/gaoshu-outline.pdf","name":"高数期末复习提纲.pdf"})");
        } else if (type == u"@foreign-file") {
            type = QStringLiteral("FILE");
            content =
                QString::fromUtf8(R"({"url":"https://pan.example.net/s/past-papers.zip","name":"往年真题合集.zip"})");
        } else if (type == u"@share") {
            type = QStringLiteral("SHARE");
            content = QString::fromUtf8(compact(share));
        } else if (type == u"@recalled") {
            // The text of the row is dropped, which gives the same state that recall() leaves:
            // empty content and the flag set.
            type = QStringLiteral("TEXT");
            content.clear();
            m.insert(QStringLiteral("isRecalled"), true);
        } else if (type == u"@reply") {
            type = QStringLiteral("TEXT");
            // Looks among the messages appended so far. as_const keeps the loop from detaching the
            // shared list.
            for (const QJsonObject &earlier : std::as_const(p->messages)) {
                if (earlier.value(QStringLiteral("id")).toInteger() == quotedId)
                    m.insert(QStringLiteral("replyTo"), quoteOf(earlier, p->nickname));
            }
        }
        // Only the newest line, one of the buddy's, is left unread.
        if (i == count - 1)
            m.insert(QStringLiteral("isRead"), false);
        m.insert(QStringLiteral("messageType"), type);
        m.insert(QStringLiteral("content"), content);
        // Runs after the row's own type handling, so a row cannot quote itself; the check for 0
        // keeps the first match.
        if (l.daysAgo == 0 && !l.mine && quotedId == 0)
            quotedId = m.value(QStringLiteral("id")).toInteger();
        p->messages.append(m);
    }
}

Reply messages(Call &call)
{
    Partner &p = partnerOr404(call);
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 30;
    if (page < 1 || size < 1 || size > 100)
        return Reply::error(400, QStringLiteral("分页参数不正确"));
    QJsonArray items;
    // Stored oldest first and read from the end. With 57 messages and size 30, page 1 takes the
    // indexes 56 down to 27 and page 2 takes 26 down to 0; page 3 is empty.
    const qint64 total = p.messages.size();
    // Newest first.
    for (qint64 k = (page - 1) * size; k < total && k < page * size; ++k)
        items.append(shown(p.messages.at(total - 1 - k), call.me().id));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), total},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

// The buddy's answers to texts, in turn.
QString answerText(int turn)
{
    static const char *const answers[] = {
        "收到～", "好呀，我们一起加油！", "这个我也在看，晚点讨论", "哈哈同意", "我先去刷题啦，等会儿聊",
    };
    // The remainder makes the answers repeat: with five texts, turn 5 gives the first one again.
    // The turn must not be negative.
    return QString::fromUtf8(answers[turn % int(sizeof(answers) / sizeof(answers[0]))]);
}

// Two seconds after a text: the buddy answers over the stream; a little
// later the buddy has read the user's messages.
void scheduleAnswer(Store &store, qint64 accountId, qint64 partnerId)
{
    // Both timers use the chat world as context, so they are dropped if it is destroyed first.
    // They capture ids, not pointers, because the account's lists may change before they fire.
    ChatWorld &world = ChatWorld::of(store);
    QTimer::singleShot(kAnswerMs, &world, [&world, accountId, partnerId] {
        Account *me = world.store.account(accountId);
        // Looked up anew when the timer fires; if the account or the buddy is gone, nothing
        // happens.
        Partner *p = me ? findPartner(*me, partnerId) : nullptr;
        if (!p)
            return;
        // One counter for all chats, so the answers rotate across buddies and accounts, not within
        // each chat.
        static int turn = 0;
        const QJsonObject m{{QStringLiteral("id"), world.nextId()},
                            {QStringLiteral("senderId"), p->id},
                            {QStringLiteral("receiverId"), me->id},
                            {QStringLiteral("content"), answerText(turn++)},
                            {QStringLiteral("messageType"), QStringLiteral("TEXT")},
                            {QStringLiteral("createdAt"), timeText(world.store.now())},
                            {QStringLiteral("isRead"), false},
                            {QStringLiteral("isRecalled"), false}};
        // Stored before it is published, so a client that reloads the history on the event finds
        // the message there.
        p->messages.append(m);
        world.publish(me->id, "message", shown(m, me->id));
    });
    QTimer::singleShot(kReadMs, &world, [&world, accountId, partnerId] {
        Account *me = world.store.account(accountId);
        Partner *p = me ? findPartner(*me, partnerId) : nullptr;
        if (!p)
            return;
        // Marks all of the user's messages in this chat, including ones sent after the text that
        // started the timer. No event is published for it; the change shows with the next history
        // page.
        for (QJsonObject &m : p->messages) {
            if (m.value(QStringLiteral("senderId")).toInteger() == me->id)
                m.insert(QStringLiteral("isRead"), true);
        }
    });
}

Reply sendMessage(Call &call)
{
    Partner &p = partnerOr404(call);
    const QJsonObject body = call.body();
    const QString content = reqText(body, QStringLiteral("content"));
    const QString type = optText(body, QStringLiteral("messageType")).value_or(QStringLiteral("TEXT"));
    static const QStringList kTypes = {QStringLiteral("TEXT"), QStringLiteral("IMAGE"), QStringLiteral("FILE"),
                                       QStringLiteral("SHARE")};
    if (!kTypes.contains(type))
        return Reply::refuse(400, QStringLiteral("不支持的消息类型"));
    // Trimmed only for this check; the stored content keeps its spaces.
    if (content.trimmed().isEmpty())
        return Reply::refuse(400, QStringLiteral("消息不能为空"));
    // The other types carry a path or JSON text as content, so the limit does not apply to them.
    if (type == u"TEXT" && content.size() > kMaxTextLength)
        return Reply::refuse(400, QStringLiteral("消息不能超过 %1 字").arg(kMaxTextLength));
    ChatWorld &world = ChatWorld::of(call.store);
    // Built here but not yet stored: a quote that fails below refuses the request, and the chat
    // stays unchanged apart from a used id.
    QJsonObject message{
        {QStringLiteral("id"), world.nextId()}, {QStringLiteral("senderId"), call.me().id},
        {QStringLiteral("receiverId"), p.id},   {QStringLiteral("content"), content},
        {QStringLiteral("messageType"), type},  {QStringLiteral("createdAt"), timeText(call.store.now())},
        {QStringLiteral("isRead"), false},      {QStringLiteral("isRecalled"), false}};
    const QJsonValue replyTo = body.value(QStringLiteral("replyToId"));
    if (!replyTo.isUndefined() && !replyTo.isNull()) {
        if (!isJsonInteger(replyTo))
            return Reply::error(400, QStringLiteral("replyToId 格式不正确"));
        const qint64 quotedId = replyTo.toInteger();
        // Points into the chat's own list, so it has to be used before the append below, which may
        // move the messages. Only this chat is searched; an id from another chat gets the 404.
        const QJsonObject *quoted = nullptr;
        for (const QJsonObject &m : std::as_const(p.messages)) {
            if (m.value(QStringLiteral("id")).toInteger() == quotedId)
                quoted = &m;
        }
        if (!quoted)
            return Reply::refuse(404, QStringLiteral("引用的消息不存在"));
        // The quote carries the name of whoever wrote the quoted message, not of the one who sends
        // the reply.
        const bool mine = quoted->value(QStringLiteral("senderId")).toInteger() == call.me().id;
        message.insert(QStringLiteral("replyTo"), quoteOf(*quoted, mine ? call.me().nickname : p.nickname));
    }
    p.messages.append(message);
    // Pictures, files and shared posts get no answer, and they start no read timer of their own
    // either.
    if (type == u"TEXT")
        scheduleAnswer(call.store, call.me().id, p.id);
    return Reply::ok(shown(message, call.me().id));
}

Reply recall(Call &call)
{
    Partner &p = partnerOr404(call);
    const qint64 messageId = call.idParam(QStringLiteral("messageId"));
    for (QJsonObject &m : p.messages) {
        if (m.value(QStringLiteral("id")).toInteger() != messageId)
            continue;
        // Ownership is checked before age, so a buddy's message gets the 403 however old it is.
        if (m.value(QStringLiteral("senderId")).toInteger() != call.me().id)
            return Reply::refuse(403, QStringLiteral("只能撤回自己的消息"));
        // The stored time has lost its milliseconds: a message sent at 12:00:00.900 counts from
        // 12:00:00 and can be recalled until just before 12:02:00. A time that does not parse is
        // refused as too old.
        const QDateTime at = QDateTime::fromString(m.value(QStringLiteral("createdAt")).toString(), Qt::ISODate);
        if (!at.isValid() || at.msecsTo(call.store.now()) >= kRecallWindowMs)
            return Reply::refuse(400, QStringLiteral("消息发送超过 2 分钟，无法撤回"));
        // The entry stays in the list, emptied and flagged, so totals and page positions do not
        // shift.
        m.insert(QStringLiteral("isRecalled"), true);
        m.insert(QStringLiteral("content"), QString());
        return Reply::ok(QJsonObject{{QStringLiteral("id"), messageId}});
    }
    return Reply::refuse(404, QStringLiteral("消息不存在"));
}

Reply clear(Call &call)
{
    Partner &p = partnerOr404(call);
    // Unread count and preview go together with the messages, so the buddy's list entry does not
    // announce something the chat no longer holds.
    p.messages.clear();
    p.unread = 0;
    p.lastPreview.clear();
    return Reply::ok(QJsonObject{});
}

Reply markRead(Call &call)
{
    Partner &p = partnerOr404(call);
    // Touches the buddy's messages only. The flag on the user's own ones tells whether the buddy
    // has read them and is set by the answer timer.
    for (QJsonObject &m : p.messages) {
        if (m.value(QStringLiteral("senderId")).toInteger() == p.id)
            m.insert(QStringLiteral("isRead"), true);
    }
    p.unread = 0;
    return Reply::ok();
}

Reply online(Call &call)
{
    const Partner &p = partnerOr404(call);
    return Reply::ok(QJsonObject{{QStringLiteral("online"), p.id == kSeededBuddy}});
}

Reply status(Call &call)
{
    const Partner &p = partnerOr404(call);
    // Fixed figures derived from the id, the same on every call. Buddy 501 has 501 % 7 = 4: 85
    // minutes today, 340 this week, a streak of 7 days and no check-in today.
    const qint64 seed = p.id % 7;
    return Reply::ok(QJsonObject{{QStringLiteral("todayMinutes"), 25 + 15 * seed},
                                 {QStringLiteral("weekMinutes"), 180 + 40 * seed},
                                 {QStringLiteral("streakDays"), 3 + seed},
                                 {QStringLiteral("checkedInToday"), seed % 2 == 1}});
}

void stream(Call &call, test::FakeResponder out)
{
    const QString token = call.query(QStringLiteral("token")).value_or(QString());
    // Starts as Unknown, so an empty token, which is never looked up, gets the message for an
    // invalid login, not the one for an expired login. Both cases answer 401.
    Store::TokenState state = Store::TokenState::Unknown;
    Account *account = token.isEmpty() ? nullptr : call.store.accountForToken(token, &state);
    if (!account) {
        const QString message = state == Store::TokenState::Expired ? QStringLiteral("登录已过期，请重新登录")
                                                                    : QStringLiteral("登录已失效，请重新登录");
        out.sendEnvelope(QJsonValue::Null, 401, message, 401);
        return;
    }
    // Moves the responder into the list of listeners, which keeps the stream open after this
    // function returns; do not use it afterwards.
    ChatWorld::of(call.store).openStream(*account, token, std::move(out));
}

void setup(Router &router)
{
    // Registered without an access level, unlike the routes below, because stream() checks the
    // token from the query itself.
    router.addStream("GET", QStringLiteral("/partners/stream"), stream);
    router.add("GET", QStringLiteral("/partners/{id}/messages"), Access::SignedIn, messages);
    router.add("POST", QStringLiteral("/partners/{id}/messages"), Access::SignedIn, sendMessage);
    router.add("DELETE", QStringLiteral("/partners/{id}/messages"), Access::SignedIn, clear);
    router.add("PUT", QStringLiteral("/partners/{id}/messages/{messageId}/recall"), Access::SignedIn, recall);
    router.add("PUT", QStringLiteral("/partners/{id}/read"), Access::SignedIn, markRead);
    router.add("GET", QStringLiteral("/partners/{id}/online"), Access::SignedIn, online);
    router.add("GET", QStringLiteral("/partners/{id}/status"), Access::SignedIn, status);
}

const Area area("partner-chat", setup);

} // namespace

} // namespace bm::standin
