// The buddy chat page driven through its items against a fake service:
// history pages and the load-earlier row, sending (trimmed, serialised,
// refused, typed meanwhile), the event stream (live dot, the buddy's
// messages, recalls, reconnecting with the current token, the token in no
// output), the poll's read marks, the message menu, recalling, clearing,
// opening files and shared posts, and what stops when the page closes.

#include "community_screen.h"
#include "models/partner_message.h"
#include "platform/desktop_services.h"
#include "platform/file_dialogs.h"
#include "platform/standard_folders.h"
#include "screens/partner/partner_chat_state.h"
#include "screens/partner/partner_message_model.h"
#include "services/sse_client_io.h"
#include "support/picture_bytes.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace bm;
using namespace bm::test;

namespace {

const QString kMessages = QStringLiteral("/api/partners/42/messages");
const QString kStream = QStringLiteral("/api/partners/stream");
const QString kRead = QStringLiteral("/api/partners/42/read");

// The id 42 has to agree with the paths above and with the `senderId` that ChatServer gives the
// buddy's messages.
const QString kPage =
    QStringLiteral("PartnerChatScreen { anchors.fill: parent; partnerId: 42; nickname: \"小林\"; uid: \"2403217\" }");

// Returns null while no dialog is open, so tests can poll it with QTRY_VERIFY. The stack is one
// shared instance, not part of a test's world, so a dialog left open would still be on top in the
// next test.
DialogRequest *topDialog()
{
    DialogStack *dialogs = DialogStack::instance();
    return dialogs->count() ? dialogs->top() : nullptr;
}

// Labels come in the order of the sheet's items, so an index in this list is the index to pass to
// choose(). With no dialog open the list is empty and a comparison simply fails.
QStringList sheetLabels()
{
    QStringList out;
    if (DialogRequest *d = topDialog()) {
        for (const QVariant &item : d->items())
            out << item.toMap().value(QStringLiteral("label")).toString();
    }
    return out;
}

// Adds `text` to the message field as typing does, and keeps the focus there.
void typeInto(CommunityWindow &w, const QString &text)
{
    QQuickItem *input = w.named(QStringLiteral("messageInput"));
    // QVERIFY returns from this helper only. After a failure here the calling test is marked as
    // failed but goes on with its next line.
    QVERIFY(input);
    input->forceActiveFocus();
    input->setProperty("text", input->property("text").toString() + text);
    // The position counts UTF-16 units, as QString::size() does, so it lands behind the last
    // character even when the text ends in an emoji.
    input->setProperty("cursorPosition", input->property("text").toString().size());
}

QByteArray pngBytes()
{
    return bm::test::pictureBytes(QSize(40, 30), Qt::darkCyan);
}

// Differs from pngBytes() in colour as well as in format, so a test that compares saved bytes can
// tell which of the two was served.
QByteArray jpegBytes()
{
    return bm::test::pictureBytes(QSize(40, 30), Qt::darkRed, "JPEG");
}

// The file is closed when the function returns, so the bytes are on disk before the path is handed
// to a picker. Empty `bytes` gives an existing file of length 0. A file that can't be opened ends
// the whole run through qFatal.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// The buddy's chat on the fake server: a history (oldest first) served in
// pages, newest first, and the small answers the page asks for at start.
class ChatServer
{
public:
    // Registers the default answers. Build it after the world and before the page, since the page
    // asks for all of this as it opens. A test that needs another answer registers its own
    // afterwards, which replaces the one made here. The history handler keeps `this`, so the
    // server must outlive the page.
    explicit ChatServer(CommunityWorld &world)
        : m_world(world)
    {
        FakeServer &api = world.api();
        api.on("GET", kMessages, [this](const FakeRequest &r, FakeResponder out) {
            // The page's history loads and its poll use the same path and differ in `size`, so
            // both go through this handler and see the same history.
            const int page = r.query.queryItemValue(QStringLiteral("page")).toInt();
            const int size = r.query.queryItemValue(QStringLiteral("size")).toInt();
            // A page number fails once and is then taken out of the set, so the next request for
            // that page succeeds. The retry in loadEarlierIsGuarded depends on this.
            if (failPages.contains(page)) {
                failPages.remove(page);
                out.sendEnvelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"), 500);
                return;
            }
            // Unlike failPages, a stalled page stays stalled for each further request until the
            // test clears the set. The test then answers the responders kept in `held` itself.
            if (stallPages.contains(page)) {
                held.append(out);
                return;
            }
            out.sendEnvelope(QJsonObject{{QStringLiteral("items"), pageOf(page, size)}});
        });
        api.replyEnvelope("GET", QStringLiteral("/api/partners/42/online"),
                          QJsonObject{{QStringLiteral("online"), true}});
        // The fraction in 25.7 is deliberate: the status card is expected to show 25, so minutes
        // are cut down and not rounded to 26.
        api.replyEnvelope("GET", QStringLiteral("/api/partners/42/status"),
                          QJsonObject{{QStringLiteral("todayMinutes"), 25.7},
                                      {QStringLiteral("weekMinutes"), 180},
                                      {QStringLiteral("streakDays"), 6},
                                      {QStringLiteral("checkedInToday"), true}});
        api.replyEnvelope("GET", QStringLiteral("/api/partners/42/profile"),
                          QJsonObject{{QStringLiteral("remark"), QString()}});
        api.replyEnvelope("PUT", kRead, QJsonValue::Null);
        // No stream unless a test opens one.
        api.stall("GET", kStream);
    }

    // Page numbers start at 1. With 75 messages and size 30, page 3 runs k from 60 to 74 and takes
    // indexes 14 down to 0, which is 15 items, newest first. A page past the end gives an empty
    // array.
    QJsonArray pageOf(int page, int size) const
    {
        QJsonArray items;
        const int total = int(history.size());
        for (int k = (page - 1) * size; k < total && k < page * size; ++k)
            items.append(history.at(total - 1 - k));
        return items;
    }

    // `n` messages, alternating senders, ids from `firstId`, a minute apart.
    void seed(int n, qint64 firstId = 1)
    {
        // Counts back from the world's clock, not the system's. With n = 30 the first message is
        // 30 minutes old and the last one minute old.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(m_world.clock.nowMs()).addSecs(-60 * n);
        for (int i = 0; i < n; ++i)
            history.append(message(firstId + i, i % 2 == 1, start.addSecs(60 * i)));
    }

    // Empty `content` turns into "消息<id>", which lets tests find a message on screen by its id.
    // The time is written by Qt::ISODate from a local QDateTime, so it carries neither
    // milliseconds nor an offset; reading it back depends on the time zone set in initTestCase().
    QJsonObject message(qint64 id, bool mine, const QDateTime &at, const QString &content = {}) const
    {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("senderId"), mine ? 10001 : 42},
                           {QStringLiteral("content"), content.isEmpty() ? QStringLiteral("消息%1").arg(id) : content},
                           {QStringLiteral("messageType"), QStringLiteral("TEXT")},
                           {QStringLiteral("createdAt"), at.toString(Qt::ISODate)},
                           {QStringLiteral("isMine"), mine},
                           {QStringLiteral("isRead"), false},
                           {QStringLiteral("isRecalled"), false}};
    }

    // Only builds the message. The test decides how it reaches the page: appended to `history` it
    // comes with the next poll, sent as an event it comes over the stream.
    QJsonObject now(qint64 id, bool mine, const QString &content = {}) const
    {
        return message(id, mine, QDateTime::fromMSecsSinceEpoch(m_world.clock.nowMs()), content);
    }

    // Read afresh for each request, so a message appended or edited here shows up in the next
    // answer without registering anything again.
    QList<QJsonObject> history;
    QSet<int> failPages;
    QSet<int> stallPages;
    QList<FakeResponder> held;

private:
    CommunityWorld &m_world;
};

// The window is torn down before the world, so no request outlives it.
struct Chat {
    // The parameter is not read. It makes the caller have a world first, and a Chat declared after
    // that world is destroyed before it.
    explicit Chat(CommunityWorld &)
        : window(kPage)
    {
    }
    CommunityWindow window;
    PartnerChatState *state() const { return window.state<PartnerChatState>(); }
};

} // namespace

class TestPartnerChat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The message times carry no offset, so the zone has to be the same on each machine.
        // tzset() makes the C library take up the new value, and QtTest runs initTestCase() before
        // the first test.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void firstPage_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("loadEarlier");
        // The page only knows whether the answer was full. Exactly 30 messages fill a page of 30,
        // so the button is offered although the server has no more; 29 is a short page and ends
        // the history.
        QTest::newRow("30: more may come") << 30 << true;
        QTest::newRow("29: that was all") << 29 << false;
        QTest::newRow("none: the empty state") << 0 << false;
    }
    void firstPage()
    {
        QFETCH(int, messages);
        QFETCH(bool, loadEarlier);
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(messages);
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->messages()->count(), messages);
        QCOMPARE(state->hasMore(), loadEarlier);
        QTRY_COMPARE(chat.window.named(QStringLiteral("loadEarlier")) != nullptr, loadEarlier);
        if (messages == 0) {
            QTRY_VERIFY(chat.window.withText(QStringLiteral("和 小林 说声你好吧")));
        } else {
            // Seeded ids run from 1, so the newest message has the count as its id: with 30
            // messages the text looked for is "消息30".
            QTRY_VERIFY(chat.window.withText(QStringLiteral("消息%1").arg(messages)));
        }
        // Read marks are sent at start; the title and the status card.
        QTRY_COMPARE(world.api().requestsTo(kRead).size(), 1);
        QTRY_VERIFY(chat.window.withText(QStringLiteral("今日 25 分钟 · 本周 180 分钟 · 连续打卡 6 天")));
        QTRY_VERIFY(chat.window.withText(QStringLiteral("在线 · UID 2403217")));
        // "在线" above comes from the presence request, while the bolt stands for an open event
        // stream. ChatServer holds the stream request back, so the first shows without the second.
        QVERIFY(!chat.window.named(QStringLiteral("liveBolt")));
    }

    // Opened by its address alone ("/partner-chat/42" with no extra), the
    // title bar shows the buddy as the profile names them.
    void openedByIdShowsTheBuddyFromTheProfile()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(3);
        // Replaces ChatServer's profile answer, and does so before the window exists because the
        // page asks for the profile on opening. The null remark leaves the nickname as the name to
        // show.
        world.api().replyEnvelope("GET", QStringLiteral("/api/partners/42/profile"),
                                  QJsonObject{{QStringLiteral("nickname"), QStringLiteral("小林")},
                                              {QStringLiteral("uid"), QStringLiteral("2403217")},
                                              {QStringLiteral("avatarUrl"), QJsonValue()},
                                              {QStringLiteral("remark"), QJsonValue()}});
        CommunityWindow w(QStringLiteral("PartnerChatScreen { anchors.fill: parent; partnerId: 42 }"));
        PartnerChatState *state = w.state<PartnerChatState>();
        QVERIFY(state);
        // The name isn't known until the profile answer arrives, so it has to be waited for. The
        // avatar's name comes from the same answer and can then be compared directly.
        QTRY_COMPARE(state->titleName(), QStringLiteral("小林"));
        QCOMPARE(state->avatarName(), QStringLiteral("小林"));
        QTRY_VERIFY(w.withText(QStringLiteral("在线 · UID 2403217")));
        QVERIFY(w.withText(QStringLiteral("小林")));
    }

    // Taps while an older page loads are ignored; a failed page is asked
    // for again on the next tap; repeated messages are listed once.
    void loadEarlierIsGuarded()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        // 75 messages make two full pages of 30 and a last one of 15, so both a full and a short
        // older page are met.
        server.seed(75);
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        server.failPages.insert(2);
        QTRY_VERIFY(chat.window.named(QStringLiteral("loadEarlier")));
        state->loadEarlier();
        QTRY_VERIFY(!state->loadingOlder());
        // The page number is back at 1 after the failure, so the next tap asks for page 2 again.
        // Had it stayed at 2, the next tap would skip 30 messages.
        QCOMPARE(state->page(), 1);
        QCOMPARE(state->messages()->count(), 30);
        QTRY_VERIFY(chat.window.named(QStringLiteral("loadEarlier")));

        // Two new messages arrive meanwhile, so page 2 repeats two listed ones.
        server.history.append(server.now(76, false));
        server.history.append(server.now(77, false));
        world.clock.advance(PartnerChatState::kPollMs);
        // The first page listed ids 46 to 75. The poll adds 76 and 77 at the end, which makes 32.
        QTRY_COMPARE(state->messages()->count(), 32);

        state->loadEarlier();
        QVERIFY(state->loadingOlder());
        state->loadEarlier();
        state->loadEarlier();
        // The page number moves on as soon as the request starts and not when it is answered. The
        // two extra calls above would make it 4 if they weren't ignored.
        QCOMPARE(state->page(), 2);
        QTRY_VERIFY(!state->loadingOlder());
        // Of the 77 messages, page 2 now holds ids 47 down to 18. Ids 46 and 47 are already
        // listed, so 32 + 30 - 2 = 60, and the oldest is 18.
        QCOMPARE(state->messages()->count(), 60);
        QCOMPARE(state->messages()->at(0).id(), 18);
        state->loadEarlier();
        // Page 3 holds ids 17 down to 1. These 17 messages bring the list to 77, and fewer than 30
        // means the history has ended.
        QTRY_COMPARE(state->messages()->count(), 77);
        QVERIFY(!state->hasMore());
        int pageRequests = 0;
        // Polls go to the same path with another size, so counting only requests with size 30
        // leaves the history pages.
        for (const FakeRequest &r : world.api().requestsTo(kMessages))
            pageRequests += r.query.queryItemValue(QStringLiteral("size")) == u"30" ? 1 : 0;
        QCOMPARE(pageRequests, 4); // 1, the failed 2, 2 again, 3; nothing for the ignored taps
    }

    void sendsTrimmedText()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(3);
        QList<FakeResponder> sends;
        // Keeps the responder instead of answering, so the send stays in flight for as long as the
        // test needs. The handler is for POST only; history requests on the same path still go to
        // ChatServer.
        world.api().on("POST", kMessages, [&](const FakeRequest &, FakeResponder out) { sends.append(out); });
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        typeInto(chat.window, QStringLiteral("  你好 "));
        QTRY_VERIFY(state->canSend());
        QTest::keyClick(&chat.window.window, Qt::Key_Return);
        QTRY_COMPARE(sends.size(), 1);
        const QList<FakeRequest> posted = world.api().requestsTo(kMessages);
        QCOMPARE(posted.last().json().toObject().value(QStringLiteral("content")).toString(), QStringLiteral("你好"));
        // Without a quote the key is left out of the body altogether; it is not sent as null or 0.
        QVERIFY(!posted.last().json().toObject().contains(QStringLiteral("replyToId")));
        QVERIFY(state->sending());
        QTRY_VERIFY(chat.window.named(QStringLiteral("sendingLine")));
        // A second send while one is in flight does nothing; typing goes on.
        typeInto(chat.window, QStringLiteral("再"));
        state->send();
        CommunityWorld::settle();
        QCOMPARE(sends.size(), 1);
        // The listed message is the one the server answers with, id 100, not one made up from the
        // typed text.
        sends.first().sendEnvelope(server.now(100, true, QStringLiteral("你好")));
        QTRY_VERIFY(!state->sending());
        QCOMPARE(state->messages()->count(), 4);
        // The field held "  你好 " when the send began and "再" was typed after it. As the text has
        // changed since, the accepted send leaves all of it in place, spaces included, so nothing
        // typed meanwhile is lost.
        QCOMPARE(state->inputText(), QStringLiteral("  你好 再"));
        QCOMPARE(world.haptics.events.last(), QStringLiteral("light"));
        QTRY_VERIFY(chat.window.withText(QStringLiteral("你好")));
        QTRY_VERIFY(chat.window.withText(QStringLiteral("未读")));
    }

    void blankInputSendsNothing()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        // Only spaces: trimming leaves nothing to send. Both ways of sending, the Return key and
        // the button, are tried below because each has to meet this check.
        typeInto(chat.window, QStringLiteral("   "));
        QTest::keyClick(&chat.window.window, Qt::Key_Return);
        QVERIFY(chat.window.click(QStringLiteral("sendButton")));
        CommunityWorld::settle();
        QVERIFY(!state->canSend());
        QCOMPARE(world.api().requestsTo(kMessages).size(), 1); // the first page only
    }

    void failedSendKeepsTextAndQuote_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("toast");
        // A refusal shows the server's own words. When no answer comes there are none to show, and
        // the page uses its own text.
        QTest::newRow("refused") << true << "消息不能超过 500 字";
        QTest::newRow("no answer") << false << "发送失败，内容已保留";
    }
    void failedSendKeepsTextAndQuote()
    {
        QFETCH(bool, refused);
        QFETCH(QString, toast);
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(3);
        if (refused)
            world.api().on("POST", kMessages, [](const FakeRequest &, FakeResponder out) {
                out.sendEnvelope(QJsonValue::Null, 400, QStringLiteral("消息不能超过 500 字"));
            });
        else
            world.api().dropOn("POST", kMessages);
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        // quote() takes a row index, not an id. Row 1 is message 2, which seed() gives to the
        // user, hence "回复 我" and a `replyToId` of 2.
        state->quote(1);
        QTRY_VERIFY(chat.window.withText(QStringLiteral("回复 我：消息2")));
        typeInto(chat.window, QStringLiteral("晚上见"));
        QVERIFY(chat.window.click(QStringLiteral("sendButton")));
        QTRY_VERIFY(chat.window.withText(toast));
        QVERIFY(!state->sending());
        QCOMPARE(state->inputText(), QStringLiteral("晚上见"));
        QCOMPARE(state->replyToId(), std::optional<qint64>(2));
        // Looks at the last request because a dropped one may be sent more than once, and the
        // history request shares the path.
        QCOMPARE(
            world.api().requestsTo(kMessages).last().json().toObject().value(QStringLiteral("replyToId")).toInteger(),
            2);
        // Still the three seeded messages: a send that failed leaves no row of its own behind.
        QCOMPARE(state->messages()->count(), 3);
    }

    // The stream: the live dot and bolt after "connected", the buddy's
    // message at once, others' ignored, a recall dropping the quote.
    void streamDeliversTheBuddysMessages()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(4);
        QList<FakeResponder> streams;
        // Takes the place of ChatServer's stalled stream. The response is opened but no event is
        // sent, so the test decides when the page hears "connected".
        world.api().on("GET", kStream, [&](const FakeRequest &, FakeResponder out) {
            out.startStream();
            streams.append(out);
        });
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        QTRY_COMPARE(streams.size(), 1);
        const FakeRequest opened = world.api().requestsTo(kStream).first();
        QCOMPARE(opened.query.queryItemValue(QStringLiteral("token")), QStringLiteral("tok-1"));
        QCOMPARE(opened.header("accept"), QByteArray("text/event-stream"));
        // An open response isn't enough to count as live; the page waits for the "connected" event
        // sent below.
        QVERIFY(!state->live());
        streams.first().sendEvent("connected", "{}");
        QTRY_VERIFY(state->live());
        QTRY_VERIFY(chat.window.named(QStringLiteral("liveBolt")));
        QVERIFY(chat.window.named(QStringLiteral("titleAvatar"))->property("online").toBool());

        state->quote(2); // message 3, the buddy's
        // The page marks messages as read on opening, so the count is taken now and later checks
        // look at the difference.
        const int reads = int(world.api().requestsTo(kRead).size());
        streams.first().sendEvent(
            "message", QJsonDocument(server.now(50, false, QStringLiteral("在的"))).toJson(QJsonDocument::Compact));
        // One of the user's own messages on the stream. It must neither be listed nor cause a read
        // mark, and both counts below would be one higher if it did.
        QJsonObject own = server.now(51, true);
        own.insert(QStringLiteral("senderId"), 10001);
        streams.first().sendEvent("message", QJsonDocument(own).toJson(QJsonDocument::Compact));
        // Data that isn't valid JSON has to be skipped without giving up the stream: the recall
        // events further down arrive over the same connection.
        streams.first().sendEvent("message", "{broken");
        QTRY_VERIFY(chat.window.withText(QStringLiteral("在的")));
        CommunityWorld::settle();
        // Four seeded messages and the buddy's new one. The user's own message and the broken
        // event add nothing.
        QCOMPARE(state->messages()->count(), 5);
        QTRY_COMPARE(world.api().requestsTo(kRead).size(), reads + 1);
        // The same message by the poll is not listed twice.
        server.history.append(server.now(50, false, QStringLiteral("在的")));
        world.clock.advance(PartnerChatState::kPollMs);
        // The first page and one poll. Waiting for the poll's request matters, because without it
        // the count of 5 would say nothing about duplicates.
        QTRY_COMPARE(world.api().requestsTo(kMessages).size(), 2);
        CommunityWorld::settle();
        QCOMPARE(state->messages()->count(), 5);

        QVERIFY(state->hasReply());
        // Message 3 is the quoted one, so its recall has to drop the quote as well as change the
        // row. An id that isn't listed, as in the next event, changes nothing.
        streams.first().sendEvent("recall", "{\"id\":3}");
        QTRY_VERIFY(!state->hasReply());
        QTRY_VERIFY(chat.window.withText(QStringLiteral("对方撤回了一条消息")));
        streams.first().sendEvent("recall", "{\"id\":999}");
        CommunityWorld::settle();
        QCOMPARE(state->messages()->count(), 5);
    }

    // A refused stream comes back with the token stored by then; a dropped
    // one with the current token too. The token is printed nowhere.
    void streamReconnectsWithTheCurrentToken()
    {
        // Static because a message handler is a plain function pointer, so the lambda can't
        // capture a local. It is cleared since a static keeps its contents between calls.
        static QStringList output;
        output.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { output << m; });
        {
            CommunityWorld world(QStringLiteral("/dazi"));
            ChatServer server(world);
            QList<FakeResponder> streams;
            int attempt = 0;
            world.api().on("GET", kStream, [&](const FakeRequest &r, FakeResponder out) {
                ++attempt;
                // Only the first attempt is refused. Later attempts are accepted with whatever
                // token they bring, and the test checks that token itself.
                if (r.query.queryItemValue(QStringLiteral("token")) == u"tok-1" && attempt == 1) {
                    out.sendEnvelope(QJsonValue::Null, 401, QStringLiteral("登录已过期，请重新登录"), 401);
                    return;
                }
                out.startStream();
                out.sendEvent("connected", "{}");
                streams.append(out);
            });
            // Gives the page "tok-2" once the 401 makes it refresh. The stream's next attempt must
            // read the stored token again and not repeat the one it started with.
            world.env.serveRefresh(QStringLiteral("tok-2"), QStringLiteral("refresh-2"));
            Chat chat(world);
            PartnerChatState *state = chat.state();
            QTRY_VERIFY(!state->loading());
            QTRY_COMPARE(attempt, 1);
            // The first attempt has to be over before the clock moves. Advancing earlier could
            // pass the reconnect pause before it has begun, and no second attempt would follow.
            QTRY_VERIFY(state->streamClient() && !state->streamClient()->isConnecting());
            world.clock.advance(SseClient::kReconnectPauseMs);
            QTRY_COMPARE(streams.size(), 1);
            QCOMPARE(world.api().requestsTo(kStream).last().query.queryItemValue(QStringLiteral("token")),
                     QStringLiteral("tok-2"));
            QTRY_VERIFY(state->live());

            // Signed in again elsewhere meanwhile: the next attempt uses it.
            world.env.signIn(10001, QStringLiteral("tok-3"), QStringLiteral("refresh-3"));
            // Ends the stream from the server's side, without a refusal. No refresh is involved
            // here, so "tok-3" can only come from what signIn() stored.
            streams.first().endStream();
            QTRY_VERIFY(!state->streamClient()->isConnecting());
            world.clock.advance(SseClient::kReconnectPauseMs);
            QTRY_COMPARE(streams.size(), 2);
            QCOMPARE(world.api().requestsTo(kStream).last().query.queryItemValue(QStringLiteral("token")),
                     QStringLiteral("tok-3"));
            streams.last().sendEvent(
                "message",
                QJsonDocument(server.now(9, false, QStringLiteral("又连上了"))).toJson(QJsonDocument::Compact));
            QTRY_VERIFY(chat.window.withText(QStringLiteral("又连上了")));
        }
        // Put back after the inner block, so output written while the page and the world are torn
        // down is collected too. The three tokens share the prefix "tok-", so one search per line
        // covers them.
        qInstallMessageHandler(previous);
        for (const QString &line : std::as_const(output)) {
            QVERIFY2(!line.contains(QStringLiteral("tok-")), qPrintable(line));
        }
    }

    void pollBringsReadMarks()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(4); // 2 and 4 are the user's
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        QTRY_VERIFY(chat.window.withText(QStringLiteral("未读")));
        // Index 3 is message 4, the user's latest. The changed text goes along with the read mark
        // to show that a poll takes over the mark only: the row still says "消息4" afterwards.
        server.history[3].insert(QStringLiteral("isRead"), true);
        server.history[3].insert(QStringLiteral("content"), QStringLiteral("改过的内容"));
        world.clock.advance(PartnerChatState::kPollMs);
        QTRY_VERIFY(chat.window.withText(QStringLiteral("已读")));
        QCOMPARE(state->messages()->at(3).content(), QStringLiteral("消息4"));
        // One poll at a time: ticks while one is in flight are dropped.
        server.stallPages.insert(1);
        // Two poll intervals pass while the first poll is held, yet only one request may reach the
        // server.
        world.clock.advance(PartnerChatState::kPollMs);
        world.clock.advance(PartnerChatState::kPollMs);
        QTRY_COMPARE(server.held.size(), 1);
        // Cleared before the held answer is sent, so a poll after it is served normally. The held
        // request is then answered and not left open at the end of the test.
        server.stallPages.clear();
        server.held.takeFirst().sendEnvelope(QJsonObject{{QStringLiteral("items"), server.pageOf(1, 10)}});
        CommunityWorld::settle();
    }

    void messageMenu_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<QStringList>("labels");
        // The limit for recalling is strict: at 119 seconds the entry is offered, at 120 it is
        // gone. The age is set against the world's clock, so both sides of the limit can be hit
        // exactly.
        QTest::newRow("own text, 119 s") << "TEXT" << true << 119 << QStringList{"引用", "复制", "撤回"};
        QTest::newRow("own text, 120 s") << "TEXT" << true << 120 << QStringList{"引用", "复制"};
        QTest::newRow("buddy's picture") << "IMAGE" << false << 5 << QStringList{"引用", "保存图片"};
        QTest::newRow("own shared post") << "SHARE" << true << 5 << QStringList{"引用", "撤回"};
        QTest::newRow("buddy's file") << "FILE" << false << 5 << QStringList{"引用"};
        // A type the page doesn't know still gets a menu, but only with quoting, which needs
        // nothing from the content.
        QTest::newRow("other type") << "VOICE" << false << 5 << QStringList{"引用"};
    }
    void messageMenu()
    {
        QFETCH(QString, type);
        QFETCH(bool, mine);
        QFETCH(int, ageSeconds);
        QFETCH(QStringList, labels);
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        QJsonObject m =
            server.message(7, mine, QDateTime::fromMSecsSinceEpoch(world.clock.nowMs() - ageSeconds * 1000LL));
        m.insert(QStringLiteral("messageType"), type);
        if (type == QLatin1String("IMAGE")) {
            // A picture the row can draw, so its load ends the same way
            // however busy the machine is.
            m.insert(QStringLiteral("content"), QStringLiteral("/files/image/m7.png"));
            // The content says "/files/image/m7.png" while the request goes to
            // "/api/files/image/m7.png": the page puts "/api" in front of such an address.
            world.api().onPrefix(
                "GET", QStringLiteral("/api/files/image/"),
                [](const FakeRequest &, FakeResponder out) { out.send(200, pngBytes(), "image/png"); });
        }
        server.history.append(m);
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        state->showMessageMenu(0);
        QTRY_VERIFY(topDialog());
        QCOMPARE(sheetLabels().mid(0, labels.size()), labels);
        // Allows one entry beyond the expected labels, so the check holds whether or not the
        // cancel row is among the items.
        QVERIFY(sheetLabels().size() <= labels.size() + 1); // and "取消"
        QVERIFY(world.haptics.events.contains(QStringLiteral("medium")));
        topDialog()->dismiss();
    }

    void recallAsksFirst_data()
    {
        QTest::addColumn<int>("code"); // 0: no answer
        QTest::addColumn<QString>("toast");
        QTest::newRow("accepted") << 200 << "";
        QTest::newRow("too late") << 400 << "消息发送超过 2 分钟，无法撤回";
        QTest::newRow("no answer") << 0 << "撤回失败";
    }
    void recallAsksFirst()
    {
        QFETCH(int, code);
        QFETCH(QString, toast);
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        // Both messages are stamped with the present time, so the user's own, in row 1, is still
        // young enough to be recalled.
        server.history.append(server.now(1, false));
        server.history.append(server.now(2, true));
        const QString recall = QStringLiteral("/api/partners/42/messages/2/recall");
        if (code == 0)
            world.api().dropOn("PUT", recall);
        else
            world.api().on("PUT", recall, [code](const FakeRequest &, FakeResponder out) {
                out.sendEnvelope(QJsonObject{}, code, QStringLiteral("消息发送超过 2 分钟，无法撤回"));
            });
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        // Quotes the very message that is about to be recalled. An accepted recall must drop the
        // quote, while a failed one must leave it.
        state->quote(1);
        state->showMessageMenu(1);
        QTRY_VERIFY(topDialog());
        // The own text message has quote, copy and recall in this order, so recall is index 2, the
        // number given to choose() next.
        QCOMPARE(sheetLabels().value(2), QStringLiteral("撤回"));
        topDialog()->choose(2);
        // The menu and the confirmation share one stack, so the kind is checked too. Otherwise the
        // wait could end on the sheet that is still closing.
        QTRY_VERIFY(topDialog() && topDialog()->kind() == DialogRequest::Confirm);
        QCOMPARE(topDialog()->title(), QStringLiteral("撤回消息"));
        QCOMPARE(topDialog()->message(), QStringLiteral("撤回后双方都将看不到这条消息的内容，确定撤回吗？"));
        topDialog()->confirm();
        QTRY_VERIFY(!world.api().requestsTo(recall).isEmpty());
        if (toast.isEmpty()) {
            QTRY_VERIFY(chat.window.withText(QStringLiteral("你撤回了一条消息")));
            QVERIFY(!state->hasReply());
            // The read mark moves off the recalled message: no own live one is left.
            QCOMPARE(state->messages()->lastOwnLiveRow(), -1);
        } else {
            QTRY_VERIFY(chat.window.withText(toast));
            QVERIFY(!state->messages()->at(1).isRecalled());
            QVERIFY(state->hasReply());
        }
    }

    void clearingEmptiesTheChat_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    void clearingEmptiesTheChat()
    {
        QFETCH(bool, accepted);
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        // A full page, so `hasMore` is true before clearing. The later checks then show that
        // clearing resets it and removes the button that loads earlier messages.
        server.seed(30);
        world.api().on("DELETE", kMessages, [accepted](const FakeRequest &, FakeResponder out) {
            out.sendEnvelope(QJsonObject{}, accepted ? 200 : 403, QStringLiteral("不能清空"));
        });
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        QVERIFY(chat.window.click(QStringLiteral("chatMenuButton")));
        QTRY_VERIFY(topDialog());
        QCOMPARE(topDialog()->title(), QStringLiteral("小林"));
        QCOMPARE(sheetLabels().mid(0, 3), (QStringList{"查看好友资料", "设置聊天背景", "清空聊天记录"}));
        topDialog()->choose(2);
        QTRY_VERIFY(topDialog() && topDialog()->kind() == DialogRequest::Confirm);
        QCOMPARE(topDialog()->message(), QStringLiteral("清空后双方都将无法查看这些消息，确定清空吗？"));
        topDialog()->confirm();
        if (accepted) {
            QTRY_VERIFY(chat.window.withText(QStringLiteral("聊天记录已清空")));
            QTRY_VERIFY(chat.window.withText(QStringLiteral("和 小林 说声你好吧")));
            QVERIFY(!chat.window.named(QStringLiteral("loadEarlier")));
            QVERIFY(!state->hasMore());
        } else {
            QTRY_VERIFY(chat.window.withText(QStringLiteral("不能清空")));
            // The rows stay until the server has agreed; a refused clearing leaves all 30 in
            // place.
            QCOMPARE(state->messages()->count(), 30);
        }
    }

    // A shared post opens its detail only with an integer id; a file opens
    // only over http(s), and one on another host asks first, naming it.
    void opensSharedPostsAndFiles()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        const auto typed = [&](qint64 id, const char *type, const QString &content) {
            QJsonObject m = server.now(id, false, content);
            m.insert(QStringLiteral("messageType"), QString::fromLatin1(type));
            server.history.append(m);
        };
        typed(1, "SHARE", QStringLiteral("{\"postId\":42,\"author\":\"小林\",\"content\":\"复习路线\"}"));
        // Content that can't be parsed still gets a row, with placeholder text and an empty
        // author. That is why the line looked for below has two spaces after "来自".
        typed(2, "SHARE", QStringLiteral("不是 JSON"));
        typed(3, "FILE", QStringLiteral("{\"url\":\"https://pan.example.net/a.zip\",\"name\":\"真题.zip\"}"));
        typed(4, "FILE", QStringLiteral("/uploads/documents/b.pdf"));
        typed(5, "FILE", QStringLiteral("file:///etc/passwd"));
        RecordingDesktopServices desktop;
        // The recorder lives on this function's stack, so the page is kept in an inner block and
        // the instance is reset only after the page is gone.
        DesktopServices::setInstance(&desktop);
        {
            Chat chat(world);
            PartnerChatState *state = chat.state();
            QTRY_VERIFY(!state->loading());
            QTRY_VERIFY(chat.window.withText(QStringLiteral("来自 小林 的帖子 · 点击查看")));
            QVERIFY(chat.window.withText(QStringLiteral("（无文字内容）")));
            QVERIFY(chat.window.withText(QStringLiteral("来自  的帖子 · 点击查看")));
            // The plain address in row 3 carries no file name, so such a row falls back to the
            // general word "文件".
            QVERIFY(chat.window.withText(QStringLiteral("文件")));
            // Row 1 is the share without a post id. It is tried first, while the location is still
            // "/dazi", so a wrong navigation would show.
            state->openShare(1);
            CommunityWorld::settle();
            QCOMPARE(world.router.location(), QStringLiteral("/dazi"));
            state->openShare(0);
            QTRY_COMPARE(world.router.location(), QStringLiteral("/community/post/42"));
            world.router.pop();

            // Row 3 holds a relative address. It is resolved against the service, with "/api" in
            // front, and opens without a question because it isn't on another host.
            state->openFile(3);
            CommunityWorld::settle();
            QCOMPARE(desktop.openedUrls.size(), 1);
            QCOMPARE(desktop.openedUrls.first().path(), QStringLiteral("/api/uploads/documents/b.pdf"));
            // Row 4 has a "file:" address. It is turned away with a toast, and the count of opened
            // addresses stays at 1.
            state->openFile(4);
            QTRY_VERIFY(chat.window.withText(QStringLiteral("无法打开文件")));
            QCOMPARE(desktop.openedUrls.size(), 1);
            state->openFile(2);
            QTRY_VERIFY(topDialog());
            QVERIFY(topDialog()->message().contains(QStringLiteral("pan.example.net")));
            // Cancelling must open nothing, so the count stays at 1. The same file is then asked
            // about again, which shows that the refusal isn't remembered.
            topDialog()->cancel();
            CommunityWorld::settle();
            QCOMPARE(desktop.openedUrls.size(), 1);
            state->openFile(2);
            QTRY_VERIFY(topDialog());
            topDialog()->confirm();
            QTRY_COMPARE(desktop.openedUrls.size(), 2);
            QCOMPARE(desktop.openedUrls.last(), QUrl(QStringLiteral("https://pan.example.net/a.zip")));
        }
        DesktopServices::setInstance(nullptr);
    }

    // A picture or a file from the plus menu goes up first and is then sent
    // as a message carrying the stored address (a file as its url and name);
    // a refusal shows the server's words, a lost answer the kind's own toast,
    // and only an accepted send drops the quote.
    void picturesAndFilesGoUpThenOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("upload"); // "ok", "no name", "refused", "lost"
        QTest::addColumn<QString>("send");   // "ok", "refused", "lost"
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("toast");
        const QString picture = QStringLiteral("/api/files/image/10001-p1.png");
        // The content is compared as text, so the order of keys counts: url comes first.
        // QJsonObject writes its keys sorted, which would put name first, so building the content
        // that way would not match.
        const QString file = QStringLiteral(R"({"url":"/uploads/documents/d1.pdf","name":"讲义.pdf"})");
        QTest::newRow("picture") << "picture"
                                 << "ok"
                                 << "ok" << picture << QString();
        // An empty `content` in a data row means that no message may be posted. The `send` column
        // is empty too, because that step is never reached.
        QTest::newRow("picture, upload refused") << "picture"
                                                 << "refused"
                                                 << "" << QString() << "图片不能超过 10MB";
        QTest::newRow("picture, upload lost") << "picture"
                                              << "lost"
                                              << "" << QString() << "图片发送失败";
        QTest::newRow("picture, send refused") << "picture"
                                               << "ok"
                                               << "refused" << picture << "你们已不是搭子";
        QTest::newRow("picture, send lost") << "picture"
                                            << "ok"
                                            << "lost" << picture << "图片发送失败";
        QTest::newRow("file") << "file"
                              << "ok"
                              << "ok" << file << QString();
        // The upload's answer has no name here, so the message takes the name of the picked file,
        // "notes.pdf", in place of the stored "讲义.pdf".
        QTest::newRow("file, answer without a name")
            << "file"
            << "no name"
            << "ok" << QStringLiteral(R"({"url":"/uploads/documents/d1.pdf","name":"notes.pdf"})") << QString();
        QTest::newRow("file, upload refused") << "file"
                                              << "refused"
                                              << "" << QString() << "不支持的文档格式";
        QTest::newRow("file, upload lost") << "file"
                                           << "lost"
                                           << "" << QString() << "文件发送失败";
        QTest::newRow("file, send refused") << "file"
                                            << "ok"
                                            << "refused" << file << "你们已不是搭子";
        QTest::newRow("file, send lost") << "file"
                                         << "ok"
                                         << "lost" << file << "文件发送失败";
    }
    void picturesAndFilesGoUpThenOut()
    {
        QFETCH(QString, kind);
        QFETCH(QString, upload);
        QFETCH(QString, send);
        QFETCH(QString, content);
        QFETCH(QString, toast);
        const bool picture = kind == QStringLiteral("picture");
        const QString uploadPath = picture ? QStringLiteral("/api/files/image") : QStringLiteral("/api/files/document");
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(3);
        FakeServer &api = world.api();
        if (upload == QStringLiteral("lost")) {
            api.dropOn("POST", uploadPath);
        } else {
            // Captures by reference. The fetched values and `picture` are declared before the
            // world and therefore outlive the server that keeps this handler.
            api.on("POST", uploadPath, [&](const FakeRequest &, FakeResponder out) {
                if (upload == QStringLiteral("refused")) {
                    out.sendEnvelope(QJsonValue::Null, 400,
                                     picture ? QStringLiteral("图片不能超过 10MB")
                                             : QStringLiteral("不支持的文档格式"));
                } else if (picture) {
                    out.sendEnvelope(
                        QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/image/10001-p1.png")}});
                } else {
                    QJsonObject stored{{QStringLiteral("url"), QStringLiteral("/uploads/documents/d1.pdf")}};
                    if (upload == QStringLiteral("ok"))
                        stored.insert(QStringLiteral("name"), QStringLiteral("讲义.pdf"));
                    out.sendEnvelope(stored);
                }
            });
        }
        // An accepted picture is drawn in its row, so its address has to be served as well as
        // returned by the upload.
        api.onPrefix("GET", QStringLiteral("/api/files/image/"),
                     [](const FakeRequest &, FakeResponder out) { out.send(200, pngBytes(), "image/png"); });
        if (send == QStringLiteral("lost")) {
            api.dropOn("POST", kMessages);
        } else {
            // Answers with the content and type that were posted, as message 100. The new row's
            // content checked below has thus made the whole trip through the request.
            api.on("POST", kMessages, [&](const FakeRequest &r, FakeResponder out) {
                if (send == QStringLiteral("refused")) {
                    out.sendEnvelope(QJsonValue::Null, 403, QStringLiteral("你们已不是搭子"));
                    return;
                }
                const QJsonObject body = r.json().toObject();
                QJsonObject m = server.now(100, true, body.value(QStringLiteral("content")).toString());
                m.insert(QStringLiteral("messageType"), body.value(QStringLiteral("messageType")));
                out.sendEnvelope(m);
            });
        }
        ScriptedFileDialogs dialogs;
        FileDialogs::setInstance(&dialogs);
        QTemporaryDir dir;
        // The scripted picker hands out this path when the page asks for a file, so it must be
        // queued before the menu entry is chosen.
        dialogs.answers << (picture ? writeFile(dir, QStringLiteral("photo.png"), pngBytes())
                                    : writeFile(dir, QStringLiteral("notes.pdf"), QByteArray("%PDF-1.4 讲义")));
        {
            Chat chat(world);
            PartnerChatState *state = chat.state();
            QTRY_VERIFY(!state->loading());
            state->quote(1);
            QVERIFY(chat.window.click(QStringLiteral("plusButton")));
            QTRY_VERIFY(topDialog());
            QCOMPARE(sheetLabels().mid(0, 3),
                     (QStringList{QStringLiteral("从相册发送图片"), QStringLiteral("拍摄并发送"),
                                  QStringLiteral("发送文件")}));
            // Indexes into the labels just compared: 0 is the picture from the album, 1 the camera
            // and 2 the file.
            topDialog()->choose(picture ? 0 : 2);
            QTRY_VERIFY(!api.requestsTo(uploadPath).isEmpty());
            // The upload is a multipart form, and the service expects the bytes in a part called
            // "file" for pictures and documents alike.
            const std::optional<FormPart> part = api.requestsTo(uploadPath).first().formPart(QStringLiteral("file"));
            QVERIFY(part && part->isFile() && !part->data.isEmpty());
            if (!picture) {
                QCOMPARE(part->fileName, QStringLiteral("notes.pdf"));
                QCOMPARE(part->data, QByteArray("%PDF-1.4 讲义"));
                QCOMPARE(dialogs.asked.size(), 1);
                QVERIFY(dialogs.asked.first().extensions.contains(QStringLiteral("pdf")));
                QVERIFY(dialogs.asked.first().extensions.contains(QStringLiteral("rar")));
            }
            // `sending` covers both steps, the upload and the message after it, so once it is
            // false no further post is to be expected and the requests can be counted.
            QTRY_VERIFY(!state->sending());
            // The network layer may send a dropped request once more, so a
            // lost upload or send can be seen twice.
            if (upload != QStringLiteral("lost"))
                QCOMPARE(api.requestsTo(uploadPath).size(), 1);
            QList<FakeRequest> posts;
            for (const FakeRequest &r : api.requestsTo(kMessages)) {
                if (r.method == "POST")
                    posts << r;
            }
            if (content.isEmpty()) {
                QCOMPARE(posts.size(), 0);
            } else {
                QVERIFY(send == QStringLiteral("lost") ? !posts.isEmpty() : posts.size() == 1);
                // The last post is looked at, as a lost send may appear twice. The quote of row 1
                // goes out as `replyToId` 2, the id of that message.
                const QJsonObject body = posts.last().json().toObject();
                QCOMPARE(body.value(QStringLiteral("content")).toString(), content);
                QCOMPARE(body.value(QStringLiteral("messageType")).toString(),
                         picture ? QStringLiteral("IMAGE") : QStringLiteral("FILE"));
                QCOMPARE(body.value(QStringLiteral("replyToId")).toInteger(), 2);
            }
            if (toast.isEmpty()) {
                // Three seeded messages and the new one, which therefore sits at index 3. An
                // accepted send also clears the quote; in the other branch it has to survive.
                QCOMPARE(state->messages()->count(), 4);
                QCOMPARE(state->messages()->at(3).content(), content);
                QVERIFY(!state->replyToId());
                QCOMPARE(world.haptics.events.last(), QStringLiteral("light"));
            } else {
                QTRY_VERIFY(chat.window.withText(toast));
                QCOMPARE(state->messages()->count(), 3);
                QCOMPARE(state->replyToId(), std::optional<qint64>(2));
            }
            QVERIFY(chat.window.picturesSettled());
        }
        FileDialogs::setInstance(nullptr);
        // Closes what is still open, since the dialog stack is shared by all tests in this program
        // and the next one expects to find its own dialog on top.
        DialogStack::instance()->dismissAll();
    }

    // "设置聊天背景" sends the picked picture up, stores its address as the
    // chat's background and only then shows it; any refusal keeps the
    // background that was there and says why.
    void chatBackgroundChangesOnlyOnceStored_data()
    {
        QTest::addColumn<QString>("before"); // the profile's background
        QTest::addColumn<QString>("upload"); // "ok", "refused", "lost", "" (nothing picked)
        QTest::addColumn<QString>("meta");   // "ok", "refused", "lost"
        QTest::addColumn<QString>("toast");
        const QString old = QStringLiteral("/api/files/image/old-bg.png");
        QTest::newRow("stored") << old << "ok"
                                << "ok"
                                << "聊天背景已更新";
        // An empty background in the profile counts as none.
        QTest::newRow("stored, none before") << QString() << "ok"
                                             << "ok"
                                             << "聊天背景已更新";
        QTest::newRow("upload refused") << old << "refused"
                                        << ""
                                        << "图片不能超过 10MB";
        QTest::newRow("upload lost") << old << "lost"
                                     << ""
                                     << "背景设置失败";
        QTest::newRow("meta refused") << old << "ok"
                                      << "refused"
                                      << "你们已不是搭子";
        QTest::newRow("meta lost") << old << "ok"
                                   << "lost"
                                   << "背景设置失败";
        // An empty `upload` stands for a cancelled picker. No toast is expected, and neither an
        // upload nor a change to the stored background may follow.
        QTest::newRow("nothing picked") << QString() << ""
                                        << "" << QString();
    }
    void chatBackgroundChangesOnlyOnceStored()
    {
        QFETCH(QString, upload);
        QFETCH(QString, meta);
        QFETCH(QString, toast);
        QFETCH(QString, before);
        const QString &old = before;
        const QString fresh = QStringLiteral("/api/files/image/10001-bg.png");
        const QString kMeta = QStringLiteral("/api/partners/42/meta");
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(2);
        FakeServer &api = world.api();
        // Replaces ChatServer's profile answer with one that carries a background. For the rows
        // without one, the field is present but empty, which must count as none.
        api.replyEnvelope("GET", QStringLiteral("/api/partners/42/profile"),
                          QJsonObject{{QStringLiteral("remark"), QString()}, {QStringLiteral("chatBackground"), old}});
        api.onPrefix("GET", QStringLiteral("/api/files/image/"),
                     [](const FakeRequest &, FakeResponder out) { out.send(200, pngBytes(), "image/png"); });
        if (upload == QStringLiteral("lost")) {
            api.dropOn("POST", QStringLiteral("/api/files/image"));
        } else {
            api.on("POST", QStringLiteral("/api/files/image"), [&](const FakeRequest &, FakeResponder out) {
                if (upload == QStringLiteral("refused"))
                    out.sendEnvelope(QJsonValue::Null, 400, QStringLiteral("图片不能超过 10MB"));
                else
                    out.sendEnvelope(QJsonObject{{QStringLiteral("url"), fresh}});
            });
        }
        if (meta == QStringLiteral("lost")) {
            api.dropOn("PUT", kMeta);
        } else {
            api.on("PUT", kMeta, [&](const FakeRequest &, FakeResponder out) {
                if (meta == QStringLiteral("refused"))
                    out.sendEnvelope(QJsonValue::Null, 403, QStringLiteral("你们已不是搭子"));
                else
                    out.sendEnvelope(QJsonValue::Null);
            });
        }
        ScriptedFileDialogs dialogs;
        FileDialogs::setInstance(&dialogs);
        QTemporaryDir dir;
        // Without a queued answer the scripted picker behaves as if the user had cancelled it.
        if (!upload.isEmpty())
            dialogs.answers << writeFile(dir, QStringLiteral("sea.png"), pngBytes());
        {
            Chat chat(world);
            PartnerChatState *state = chat.state();
            QTRY_VERIFY(!state->loading());
            // The old background arrives with the profile. Waiting for it gives the test a known
            // starting point, so a later match with the old value means it was kept and not that
            // it was never loaded.
            QTRY_COMPARE(state->chatBackground(), old);
            QVERIFY(chat.window.click(QStringLiteral("chatMenuButton")));
            QTRY_VERIFY(topDialog());
            QCOMPARE(sheetLabels().at(1), QStringLiteral("设置聊天背景"));
            topDialog()->choose(1);
            QTRY_COMPARE(dialogs.asked.size(), 1);
            if (!toast.isEmpty())
                QTRY_VERIFY(chat.window.withText(toast));
            // The cancelled picker has no toast to wait for, so this gives a wrong upload or
            // request time to appear before the counts are checked.
            CommunityWorld::settle();
            const QList<FakeRequest> puts = api.requestsTo(kMeta);
            if (upload == QStringLiteral("ok")) {
                QVERIFY(!puts.isEmpty());
                // The whole body is compared: only the background may be sent, as any other key
                // could change something else stored for this buddy.
                QCOMPARE(puts.last().json().toObject(), (QJsonObject{{QStringLiteral("chatBackground"), fresh}}));
            } else {
                QCOMPARE(puts.size(), 0);
            }
            if (upload.isEmpty())
                QCOMPARE(api.countTo(QStringLiteral("/api/files/image")), 0);
            // Only the row with the success toast expects the new picture. In all others,
            // including a background that was uploaded but then refused by the second request, the
            // old one must still be shown.
            const QString shown = toast == QStringLiteral("聊天背景已更新") ? fresh : old;
            QCOMPARE(state->chatBackground(), shown);
            QQuickItem *background = chat.window.named(QStringLiteral("chatBackground"));
            if (shown.isEmpty()) {
                // With no background the item may be absent or merely hidden; both are accepted.
                QVERIFY(!background || !background->isVisible());
            } else {
                QVERIFY(background && background->isVisible());
                QCOMPARE(background->property("url").toString(), shown);
            }
            // Sends are not held up by it.
            QVERIFY(!state->sending());
            QVERIFY(chat.window.picturesSettled());
        }
        FileDialogs::setInstance(nullptr);
        DialogStack::instance()->dismissAll();
    }

    // "保存图片" (from the picture preview, or the message menu) fetches
    // only from the service's own host and writes only bytes that are a
    // picture, as "brenmoor_<ms>.png" (".jpg" for anything not PNG) in the
    // downloads folder, never over a file that is there; anything else is
    // "图片保存失败" and writes nothing.
    void savesOnlyPicturesFromTheService_data()
    {
        QTest::addColumn<QString>("url");    // what is saved; the listed picture is "/api/files/image/p.png"
        QTest::addColumn<QString>("served"); // "png", "jpeg", "html", "missing"
        QTest::addColumn<bool>("taken");     // "brenmoor_<ms>.png" is there already
        QTest::addColumn<QString>("saved");  // the file name written, "" for none
        const QString listed = QStringLiteral("/api/files/image/p.png");
        // "%1" stands for the clock's milliseconds, which aren't known yet when the data rows are
        // built; the test fills them in.
        QTest::newRow("png") << listed << "png" << false << "brenmoor_%1.png";
        QTest::newRow("jpeg") << listed << "jpeg" << false << "brenmoor_%1.jpg";
        QTest::newRow("name taken") << listed << "png" << true << "brenmoor_%1 (2).png";
        QTest::newRow("not a picture") << listed << "html" << false << "";
        QTest::newRow("missing") << listed << "missing" << false << "";
        // This address and the next aren't the listed picture's, so the test passes them straight
        // to saveImage() and expects no request to the service for them.
        QTest::newRow("another host") << "https://cdn.example.net/p.png"
                                      << "png" << false << "";
        QTest::newRow("a local file") << "file:///etc/hostname"
                                      << "png" << false << "";
    }
    void savesOnlyPicturesFromTheService()
    {
        QFETCH(QString, url);
        QFETCH(QString, served);
        QFETCH(bool, taken);
        QFETCH(QString, saved);
        const QString listed = QStringLiteral("/api/files/image/p.png");
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        QJsonObject picture = server.now(1, false, listed);
        picture.insert(QStringLiteral("messageType"), QStringLiteral("IMAGE"));
        server.history.append(picture);
        // The row and the preview draw the picture; the answer under test
        // is the one to the save.
        bool saving = false;
        world.api().on("GET", listed, [&](const FakeRequest &, FakeResponder out) {
            if (!saving || served == QStringLiteral("png"))
                out.send(200, pngBytes(), "image/png");
            else if (served == QStringLiteral("jpeg"))
                out.send(200, jpegBytes(), "image/jpeg");
            else if (served == QStringLiteral("html"))
                out.send(200, "<html><body>登录已过期</body></html>", "text/html");
            else
                out.send(404, "not found", "text/plain");
        });
        QTemporaryDir downloads;
        FixedStandardFolders folders;
        folders.downloadsPath = downloads.path();
        StandardFolders::setInstance(&folders);
        // The name is built from the world's clock. The test never advances that clock, so the
        // file name can be worked out before saving.
        const QString stem = QStringLiteral("brenmoor_") + QString::number(world.clock.nowMs());
        if (taken)
            writeFile(downloads, stem + QStringLiteral(".png"), QByteArray("mine"));
        {
            Chat chat(world);
            PartnerChatState *state = chat.state();
            QTRY_VERIFY(!state->loading());
            QCOMPARE(state->messages()->count(), 1);
            int fetchesBefore = world.api().countTo(listed);
            if (url == listed) {
                // From the preview: its button saves and leaves it open.
                state->showImagePreview(0);
                QTRY_VERIFY(chat.window.named(QStringLiteral("imagePreview")));
                QVERIFY(chat.window.picturesSettled());
                // Taken again once the preview has drawn its picture. Otherwise the requests made
                // for drawing would pass for the one made by the save.
                fetchesBefore = world.api().countTo(listed);
                saving = true;
                QVERIFY(chat.window.click(QStringLiteral("previewSave")));
            } else {
                state->saveImage(url);
            }
            if (saved.isEmpty()) {
                QTRY_VERIFY(chat.window.withText(QStringLiteral("图片保存失败")));
            } else {
                // mid(9) cuts off "brenmoor_", which has 9 characters, and leaves the
                // milliseconds. For the taken name, "brenmoor_%1 (2).png" then becomes the same
                // stem with " (2)" behind it. The toast shows the path with the platform's own
                // separators.
                const QString path = QDir::toNativeSeparators(downloads.filePath(saved.arg(stem.mid(9))));
                QTRY_VERIFY(chat.window.withText(QStringLiteral("已保存到 ") + path));
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                // The file has to hold exactly the bytes that were served, so the picture isn't
                // decoded and encoded again on the way.
                QCOMPARE(file.readAll(), served == QStringLiteral("png") ? pngBytes() : jpegBytes());
                QCOMPARE(world.haptics.events.last(), QStringLiteral("light"));
            }
            if (url == listed) {
                // Saving asks the service again, even though the preview has just drawn the same
                // picture.
                QVERIFY(world.api().countTo(listed) > fetchesBefore);
                QCOMPARE(state->previewUrl(), listed);
            } else {
                // Nothing is asked of another host or read from this machine.
                QCOMPARE(world.api().countTo(listed), fetchesBefore);
            }
            QStringList expected;
            if (taken)
                expected << stem + QStringLiteral(".png");
            if (!saved.isEmpty())
                expected << saved.arg(stem.mid(9));
            expected.sort();
            // Compares the complete list of files in the folder, so a half-written or empty file
            // left by a failed save is noticed as well.
            QCOMPARE(QDir(downloads.path()).entryList(QDir::Files, QDir::Name), expected);
            if (taken) {
                QFile mine(downloads.filePath(stem + QStringLiteral(".png")));
                QVERIFY(mine.open(QIODevice::ReadOnly));
                // The file that already had the name keeps its own content; the save went to the
                // name with " (2)".
                QCOMPARE(mine.readAll(), QByteArray("mine"));
            }
            state->closeImagePreview();
            QVERIFY(chat.window.picturesSettled());
        }
        StandardFolders::setInstance(nullptr);
    }

    // A cancelled picker or an empty file ends quietly; the camera row, with
    // no camera here, says the picture was not sent.
    void picksThatSendNothing_data()
    {
        // The index in the plus menu: 0 for the album, 1 for the camera, 2 for a file.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("emptyFile");
        QTest::addColumn<QString>("toast");
        QTest::newRow("picture picker cancelled") << 0 << false << QString();
        QTest::newRow("file picker cancelled") << 2 << false << QString();
        QTest::newRow("empty file") << 2 << true << QString();
        QTest::newRow("camera") << 1 << false << "图片发送失败";
    }
    void picksThatSendNothing()
    {
        QFETCH(int, row);
        QFETCH(bool, emptyFile);
        QFETCH(QString, toast);
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(2);
        ScriptedFileDialogs dialogs;
        FileDialogs::setInstance(&dialogs);
        QTemporaryDir dir;
        // Only the "empty file" row queues an answer. In the others the picker has nothing to
        // return and acts as cancelled.
        if (emptyFile)
            dialogs.answers << writeFile(dir, QStringLiteral("empty.txt"), QByteArray());
        {
            Chat chat(world);
            PartnerChatState *state = chat.state();
            QTRY_VERIFY(!state->loading());
            QVERIFY(chat.window.click(QStringLiteral("plusButton")));
            QTRY_VERIFY(topDialog());
            topDialog()->choose(row);
            if (!toast.isEmpty())
                QTRY_VERIFY(chat.window.withText(toast));
            CommunityWorld::settle();
            QTRY_VERIFY(!state->sending());
            // The camera entry opens no file dialog; the other two open exactly one, which shows
            // that the quiet end came after the picker and not before it.
            QCOMPARE(dialogs.asked.size(), row == 1 ? 0 : 1);
            QCOMPARE(world.api().requestsTo(QStringLiteral("/api/files/image")).size(), 0);
            QCOMPARE(world.api().requestsTo(QStringLiteral("/api/files/document")).size(), 0);
            QCOMPARE(world.api().requestsTo(kMessages).size(), 1); // the first page only
            if (toast.isEmpty())
                QVERIFY(!chat.window.withText(QStringLiteral("文件发送失败"))
                        && !chat.window.withText(QStringLiteral("图片发送失败")));
            // The plus menu opens again.
            QVERIFY(chat.window.click(QStringLiteral("plusButton")));
            // Shows that a pick which came to nothing leaves no busy state behind that would block
            // the menu.
            QTRY_VERIFY(topDialog());
        }
        FileDialogs::setInstance(nullptr);
        DialogStack::instance()->dismissAll();
    }

    void emojiGoesToTheEnd()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        Chat chat(world);
        PartnerChatState *state = chat.state();
        QTRY_VERIFY(!state->loading());
        typeInto(chat.window, QStringLiteral("早安"));
        // The cursor is moved to the front on purpose. The emoji is still expected behind "早安", so
        // it is added to the end and not at the cursor.
        chat.window.named(QStringLiteral("messageInput"))->setProperty("cursorPosition", 0);
        QVERIFY(chat.window.click(QStringLiteral("emojiToggle")));
        QTRY_VERIFY(chat.window.named(QStringLiteral("emojiPanel")));
        QVERIFY(chat.window.click(QStringLiteral("emoji0")));
        QTRY_COMPARE(state->inputText(), QStringLiteral("早安😀"));
        QQuickItem *input = chat.window.named(QStringLiteral("messageInput"));
        QCOMPARE(input->property("text").toString(), QStringLiteral("早安😀"));
        // The position is in UTF-16 units: two for "早安" and two for the emoji, so the cursor ends
        // at 4.
        QCOMPARE(input->property("cursorPosition").toInt(), int(QStringLiteral("早安😀").size()));
        QCOMPARE(world.haptics.events.last(), QStringLiteral("selection"));
        // The panel stays open after a choice, so several emoji can be picked in a row.
        QVERIFY(state->showEmoji());
    }

    // When the page closes, its timers and stream stop.
    void closingStopsPollAndStream()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        server.seed(2);
        QList<FakeResponder> streams;
        world.api().on("GET", kStream, [&](const FakeRequest &, FakeResponder out) {
            out.startStream();
            streams.append(out);
        });
        {
            Chat chat(world);
            QTRY_VERIFY(!chat.state()->loading());
            QTRY_COMPARE(streams.size(), 1);
            world.clock.advance(PartnerChatState::kPresenceMs);
            // One presence request on opening and one after the interval. This shows that the
            // timer does run, without which the silence checked after closing would prove nothing.
            QTRY_COMPARE(world.api().requestsTo(QStringLiteral("/api/partners/42/online")).size(), 2);
        }
        CommunityWorld::settle();
        // Counts all requests and not just one path, so the poll, the presence check and a
        // reconnecting stream would each be noticed.
        const qsizetype before = world.api().requests().size();
        world.clock.advance(PartnerChatState::kPresenceMs * 2);
        // The clock only makes timers due. A short real wait lets a request that was wrongly
        // started reach the server before the count is compared.
        QTest::qWait(50);
        QCOMPARE(world.api().requests().size(), before);
        QTRY_VERIFY(!streams.first().isOpen());
    }

    // Rows are reused as the list scrolls: a row that showed a picture and
    // now shows a text never asks for that text as a picture (it did while
    // the row's kind still said "IMAGE" and its content already held the
    // text). Only picture messages' addresses are fetched.
    void reusedRowsFetchOnlyPictures()
    {
        CommunityWorld world(QStringLiteral("/dazi"));
        world.api().onPrefix("GET", QStringLiteral("/api/files/image/"),
                             [](const FakeRequest &, FakeResponder out) { out.send(200, pngBytes(), "image/png"); });
        PartnerMessageModel model;
        QList<PartnerMessage> messages;
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(world.clock.nowMs()).addDays(-3);
        for (int id = 1; id <= 300; ++id) {
            // Pictures and texts alternate, so a reused row often changes its kind, which is the
            // case under test.
            const bool picture = id % 2 == 0;
            messages.append(*PartnerMessage::fromJson(QJsonObject{
                {QStringLiteral("id"), id},
                {QStringLiteral("isMine"), id % 3 == 0},
                {QStringLiteral("messageType"), picture ? QStringLiteral("IMAGE") : QStringLiteral("TEXT")},
                {QStringLiteral("content"),
                 picture ? QStringLiteral("/files/image/p%1.png").arg(id) : QStringLiteral("文字%1").arg(id)},
                {QStringLiteral("createdAt"), start.addSecs(id * 97).toString(Qt::ISODate)}}));
        }
        model.resetTo(messages);
        // Only the list and its rows are shown, without the chat page around them. No history,
        // presence or stream request is made, so each request seen must come from a row.
        CommunityWindow w(
            QStringLiteral("ListView { objectName: \"rows\"; anchors.fill: parent; cacheBuffer: 600; reuseItems: true;"
                           " delegate: PartnerMessageRow { width: 900 } }"));
        QQuickItem *list = w.named(QStringLiteral("rows"));
        QVERIFY(list);
        // The model is set from here because the QML source can't name a local object. It is
        // declared before the window and so outlives the list that uses it.
        list->setProperty("model", QVariant::fromValue(&model));
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        // Up the list a step at a time, rows leaving at the top coming back
        // in at the bottom with another message.
        for (int step = 0; step < 150; ++step) {
            // 150 steps of 90 pixels move the list by 13,500 pixels. The pause after each step
            // lets the view take back rows and hand them out with new messages.
            list->setProperty("contentY", list->property("contentY").toReal() - 90);
            QTest::qWait(10);
        }
        CommunityWorld::settle();
        // A real wait for requests started by the last rows, so that a late stray one is still
        // counted.
        QTest::qWait(200);
        QStringList strays;
        int pictures = 0;
        for (const FakeRequest &r : world.api().requests()) {
            if (r.path.startsWith(QStringLiteral("/api/files/image/p")))
                ++pictures;
            else
                strays << r.path;
        }
        QVERIFY2(strays.isEmpty(), qPrintable(strays.join(QLatin1Char(' '))));
        // Without this the test would also pass if the rows had fetched nothing at all.
        QVERIFY(pictures > 0);
    }

    // The chat menu's first entry leads with the buddy's avatar (the initial
    // of "?" without a name) and opens the buddy's profile with the chat's
    // own arguments.
    void chatMenuLeadsWithTheBuddysAvatar_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("avatarUrl");
        // The address is used both for drawing the avatar in the sheet and in the arguments handed
        // to the profile page, and both are checked.
        QTest::newRow("named, with a picture")
            << R"(nickname: "小林"; uid: "2403217"; avatarUrl: "/api/files/image/lin.png")"
            << "小林" << QVariant(QStringLiteral("/api/files/image/lin.png"));
        QTest::newRow("no name, no picture") << ""
                                             << "?" << QVariant();
    }
    void chatMenuLeadsWithTheBuddysAvatar()
    {
        QFETCH(QString, args);
        QFETCH(QString, shown);
        QFETCH(QVariant, avatarUrl);
        CommunityWorld world(QStringLiteral("/dazi"));
        ChatServer server(world);
        world.api().onPrefix("GET", QStringLiteral("/api/files/image/"),
                             [](const FakeRequest &, FakeResponder out) { out.send(200, pngBytes(), "image/png"); });
        CommunityWindow w(QStringLiteral("PartnerChatScreen { anchors.fill: parent; partnerId: 42; %1 }").arg(args));
        PartnerChatState *state = w.state<PartnerChatState>();
        QTRY_VERIFY(!state->loading());
        QVERIFY(w.click(QStringLiteral("chatMenuButton")));
        QTRY_VERIFY(topDialog());
        const QVariantList items = topDialog()->items();
        const QVariantMap avatar = items.at(0).toMap().value(QStringLiteral("avatar")).toMap();
        QCOMPARE(avatar.value(QStringLiteral("nickname")).toString(), shown);
        QCOMPARE(avatar.value(QStringLiteral("avatarUrl")).toString(), avatarUrl.toString());
        // Only the first entry stands for the buddy, so none of the others may carry an avatar.
        for (int i = 1; i < items.size(); ++i)
            QVERIFY(!items.at(i).toMap().contains(QStringLiteral("avatar")));
        // Drawn: a 40-px avatar, left of "查看好友资料".
        QTRY_VERIFY(w.named(QStringLiteral("sheetAvatar")));
        QQuickItem *face = w.named(QStringLiteral("sheetAvatar"));
        QCOMPARE(face->property("nickname").toString(), shown);
        QCOMPARE(face->property("size").toReal(), 40.0);
        QQuickItem *label = w.withText(QStringLiteral("查看好友资料"));
        QVERIFY(label);
        // Both edges are mapped to the scene, as the two items have different parents: the
        // avatar's right edge may not pass the label's left edge.
        QVERIFY(face->mapToScene(QPointF(face->width(), 0)).x() <= label->mapToScene(QPointF(0, 0)).x());
        topDialog()->choose(0);
        QTRY_COMPARE(world.router.location(), QStringLiteral("/partner-profile/42"));
        const QVariantMap extra = world.router.stack().last().state.extra.toMap();
        // The "?" is for display only. The profile page gets the name the chat was opened with, so
        // an unnamed buddy is passed on as empty.
        QCOMPARE(extra.value(QStringLiteral("nickname")).toString(), shown == QStringLiteral("?") ? QString() : shown);
        QCOMPARE(extra.value(QStringLiteral("avatarUrl")).toString(), avatarUrl.toString());
        world.router.pop();
        CommunityWorld::settle();
        DialogStack::instance()->dismissAll();
    }
};

QTEST_MAIN(TestPartnerChat)
#include "tst_partner_chat.moc"
