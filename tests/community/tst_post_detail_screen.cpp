// The post detail against a fake server, driven through its QML: the
// records it reads, a missing post, the thread with its replies link,
// replies and sends, likes and bookmarks that fail, comment likes, the
// actions sheet, delete, and the result it reports embedded, routed and in
// the feed's pane.

#include "community_screen.h"
#include "models/post_detail_records.h"
#include "screens/community/community_screen_state.h"
#include "screens/community/post_detail_state.h"
#include "support/wait_for.h"
#include "utils/json_reader.h"
#include "utils/preference_store.h"
#include "widgets/ios_helpers.h"

#include "platform/video_backend.h"
#include "widgets/post_video_player.h"
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

// The paths are fixed to post 7, the id used by postJson() and detailBody(), so changing one means
// changing all. The thread is read from kThread, while new comments and replies are posted to
// kComments. kPost serves both the load and the delete, so a count of requests to it adds the two
// together.
const QString kPost = QStringLiteral("/api/community/posts/7");
const QString kThread = QStringLiteral("/api/community/posts/7/comments/nested");
const QString kComments = QStringLiteral("/api/community/posts/7/comments");

// The defaults are chosen for what the tests check. The nickname holds markup so a test can see it
// drawn literally, and the content is 26 characters long, just over the 24 the actions sheet keeps
// in its title. Author 20001 stands for someone else; tests that need the signed-in user's own
// post pass 10001.
QJsonObject postJson(qint64 author = 20001, int likes = 5, int comments = 3)
{
    return QJsonObject{
        {QStringLiteral("id"), 7},
        {QStringLiteral("userId"), author},
        {QStringLiteral("nickname"), QStringLiteral("<b>林小满</b>")},
        {QStringLiteral("content"), QStringLiteral("今天把线代第三章刷完了，分享一下笔记和错题整理的方法")},
        {QStringLiteral("tag"), QStringLiteral("学习")},
        {QStringLiteral("imageUrls"), QStringLiteral("")},
        {QStringLiteral("likesCount"), likes},
        {QStringLiteral("commentsCount"), comments},
        {QStringLiteral("isLiked"), false},
        {QStringLiteral("isBookmarked"), false}};
}

// The defaults give a comment with no "replies" key at all, which is a different input from an
// empty list. replyCount is set independently of the list, so a comment can claim 5 replies while
// carrying 2 or none.
QJsonObject comment(int id, const QString &nickname, QJsonValue replies = QJsonValue::Undefined, int replyCount = 0,
                    int likes = 0, bool liked = false)
{
    QJsonObject c{{QStringLiteral("id"), id},
                  {QStringLiteral("userId"), 20000 + id},
                  {QStringLiteral("nickname"), nickname},
                  {QStringLiteral("content"), QStringLiteral("评论 %1").arg(id)},
                  {QStringLiteral("likesCount"), likes},
                  {QStringLiteral("isLiked"), liked},
                  {QStringLiteral("replyCount"), replyCount}};
    // The key is added only when a list was passed, so that a missing list reaches the parser as
    // missing.
    if (!replies.isUndefined())
        c.insert(QStringLiteral("replies"), replies);
    return c;
}

// Ids run upwards from first and each nickname carries its id, so replyList(101, 5) ends with
// 回复者105 and a test can tell from the text on screen which replies have arrived.
QJsonArray replyList(int first, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(comment(first + i, QStringLiteral("回复者%1").arg(first + i)));
    return out;
}

// Comment 1 lists 2 of its 5 replies; comment 2 has no list at all.
QJsonObject threadJson()
{
    // Both comments claim 5 replies, so only the presence of a list tells them apart. Comment 1 is
    // also liked with a count of 0, the edge case for removing a like, and comment 2 starts
    // unliked with 3 likes.
    return QJsonObject{{QStringLiteral("items"),
                        QJsonArray{comment(1, QStringLiteral("周同学"), replyList(101, 2), 5, 0, true),
                                   comment(2, QStringLiteral("吴同学"), QJsonValue::Undefined, 5, 3)}}};
}

// Call this before creating the window: the page asks for its post as soon as it opens, and the
// answers have to be registered by then.
void serve(CommunityWorld &world, const QJsonObject &post = postJson(), const QJsonObject &thread = threadJson())
{
    world.api().replyEnvelope("GET", kPost, post);
    world.api().replyEnvelope("GET", kThread, thread);
}

// The object name "page" is what tests look up to listen to the page's signals or to give it the
// keyboard focus.
QString detailBody(bool embedded)
{
    return QStringLiteral("PostDetailScreen { objectName: \"page\"; anchors.fill: parent; postId: 7; embedded: %1 }")
        .arg(embedded ? QStringLiteral("true") : QStringLiteral("false"));
}

// Waits up to five seconds for loading to end and returns the state either way, or null if the
// window has none. The end of loading doesn't mean success: the missing-post test comes through
// here too, so tests that need the post check loaded(), and those that need a comment wait for it
// separately.
PostDetailState *shown(CommunityWindow &w)
{
    auto *state = w.state<PostDetailState>();
    if (state)
        (void)QTest::qWaitFor([state] { return !state->loading(); }, 5000);
    return state;
}

// Depth-first search below one item. Names such as commentReply and moreReplies repeat in every
// comment, so a search has to start from the right comment rather than from the window. A hidden
// item with the right name is passed over, which lets tests treat null as "not shown". A null root
// gives null, so the result of a lookup can be passed straight in.
QQuickItem *inside(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = inside(child, name))
            return found;
    }
    return nullptr;
}

// Reads the labels from the topmost dialog without checking that there is one, so wait until
// DialogStack has a top before calling it.
QStringList sheetLabels()
{
    QStringList shown;
    for (const QVariant &item : DialogStack::instance()->top()->items())
        shown << item.toMap().value(QStringLiteral("label")).toString();
    return shown;
}

} // namespace

// Which of the page's signals came, in order.
class Recorder : public QObject
{
    Q_OBJECT
public:
    // Both slots append to this one list. Two separate signal spies would each count their own
    // signal but couldn't tell which of the two came first.
    QStringList seen;
public Q_SLOTS:
    // The slots take no arguments although the page's result signal carries a value; Qt allows a
    // slot to accept fewer arguments than the signal sends.
    void onResult() { seen << QStringLiteral("result"); }
    void onClose() { seen << QStringLiteral("close"); }
};

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The screen tests share one order: create the world, register the answers,
// open the window, act, then check. Because the window is declared after the world, it is
// destroyed first and never outlives the server it talks to.
class TestPostDetailScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The detail loads its video as it opens and waits, ready and paused.
    void theVideoIsPreloadedAndWaitsPaused()
    {
        CommunityWorld world;
        FakeVideoBackend backend;
        // The fake has to be installed before the window opens, since the page creates its player
        // while loading.
        VideoBackend::setInstance(&backend);
        QJsonObject post = postJson();
        post.insert(QStringLiteral("videoUrls"), QStringLiteral("/api/files/video/v.mp4"));
        serve(world, post);
        {
            // The inner scope destroys the window before the test ends, so that the check after it
            // can see whether the page released its player.
            CommunityWindow w(detailBody(false));
            QVERIFY(shown(w));
            QTRY_COMPARE(backend.made.size(), 1);
            // The post carries a path relative to the server, and the player must be given the
            // full address.
            QCOMPARE(backend.last()->url, QUrl(world.api().url(QStringLiteral("/api/files/video/v.mp4"))));
            // Reports a successful start and a length of 65,000 ms, which the player has to show
            // as 01:05. Until this call the fake has not finished initialising, so ready() is only
            // checked afterwards.
            backend.last()->finishInitialize(true, 65'000);
            auto *player = w.state<PostVideoPlayerState>();
            QVERIFY(player && player->ready());
            QVERIFY(!backend.last()->playing);
            QTRY_VERIFY(w.withText(QStringLiteral("01:05")));
        }
        // Closing the window must leave no player alive.
        QCOMPARE(backend.alive(), 0);
        // The backend is a local of this test, so the shared pointer to it is cleared before it
        // goes out of scope.
        VideoBackend::setInstance(nullptr);
    }

    void commentRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<int>("replies");
        QTest::addColumn<bool>("more");
        // A missing id turns into the text "null", and a missing nickname into the anonymous name.
        QTest::newRow("absent id") << QByteArray(R"({"content":"x"})") << QStringLiteral("null")
                                   << QStringLiteral("匿名用户") << 0 << false;
        // An empty nickname is kept as it is, unlike a missing one. The count of 5 alone doesn't
        // make hasMoreReplies() true: with no replies listed there is nothing to expand.
        QTest::newRow("no list, count 5")
            << QByteArray(R"({"id":4,"nickname":"","replyCount":5})") << QStringLiteral("4") << QString() << 0 << false;
        // Ids may be text or numbers and always end up as text. The fractional count 5.9 is
        // accepted, and with 2 replies listed there are more to fetch.
        QTest::newRow("2 of 5") << QByteArray(R"({"id":"a","replies":[{"id":1},{"id":2}],"replyCount":5.9})")
                                << QStringLiteral("a") << QStringLiteral("匿名用户") << 2 << true;
        // The boundary case: 2 listed out of 2 leaves nothing to fetch.
        QTest::newRow("all listed") << QByteArray(R"({"id":9,"replies":[{"id":1},{"id":2}],"replyCount":2})")
                                    << QStringLiteral("9") << QStringLiteral("匿名用户") << 2 << false;
    }
    void commentRecords()
    {
        QFETCH(QByteArray, json);
        const CommunityComment c = CommunityComment::fromJson(QJsonDocument::fromJson(json).object());
        QTEST(c.id, "id");
        QTEST(c.nickname, "nickname");
        QTEST(int(c.replies.size()), "replies");
        QTEST(c.hasMoreReplies(), "more");
        // The initial is the nickname's first character, or "?" when the nickname is empty, which
        // the "no list" row reaches.
        QCOMPARE(c.initial(), c.nickname.isEmpty() ? QStringLiteral("?") : c.nickname.left(1));
    }

    // One bad entry fails the whole list rather than being skipped. In the first row a valid
    // comment comes before the number 5, and the call must still throw. Counts given as text are
    // refused too, and an error two levels down has to travel up through the comments around it.
    void badCommentsFailTheList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not an object") << QByteArray(R"([{"id":1}, 5])");
        QTest::newRow("count is text") << QByteArray(R"([{"id":1,"likesCount":"3"}])");
        QTest::newRow("replies not a list") << QByteArray(R"([{"id":1,"replies":{"id":2}}])");
        QTest::newRow("bad deep reply") << QByteArray(R"([{"id":1,"replies":[{"id":2,"replies":[7]}]}])");
    }
    void badCommentsFailTheList()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, CommunityComment::repliesFromJson(QJsonDocument::fromJson(json).array()));
    }

    // Builds the JSON from the inside out. The innermost comment has id 0 and each of the 199
    // passes wraps it in one more parent, giving 200 comments in a single chain and so 199 steps
    // from the top to the bottom.
    void deepNestingReads()
    {
        QByteArray json = R"({"id":0})";
        for (int i = 1; i < 200; ++i)
            json = QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"replies":[)" + json + "]}";
        CommunityComment c = CommunityComment::fromJson(QJsonDocument::fromJson(json).object());
        int depth = 0;
        while (!c.replies.isEmpty()) {
            // The reply is copied out before c is overwritten. It lives inside c's own list, so
            // assigning it directly would replace that list while still reading from it.
            const CommunityComment next = c.replies.first();
            c = next;
            ++depth;
        }
        QCOMPARE(depth, 199);
    }

    void postRecord()
    {
        QJsonObject json = postJson();
        // Lists arrive as one comma-separated string. Parts are trimmed and blank ones dropped, so
        // these three parts give two pictures.
        json.insert(QStringLiteral("imageUrls"), QStringLiteral(" /a.png , ,/b.png "));
        // The first part is blank, so the post's video is /v.mp4, the first part with something in
        // it; the second video is ignored.
        json.insert(QStringLiteral("videoUrls"), QStringLiteral(" , /v.mp4,/w.mp4"));
        json.insert(QStringLiteral("videoCoverUrl"), QStringLiteral(""));
        PostDetail p = PostDetail::fromJson(json);
        QCOMPARE(p.imageUrls(), (QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.png")}));
        QCOMPARE(p.videoUrl(), QStringLiteral("/v.mp4"));
        QCOMPARE(p.videoCoverUrl(), QString());
        QCOMPARE(p.authorNumber(), std::optional<qint64>(20001));
        // An edit without pictures empties them.
        p.applyEdit({{QStringLiteral("action"), QStringLiteral("updated")},
                     {QStringLiteral("content"), QStringLiteral("改过")},
                     {QStringLiteral("tag"), QStringLiteral("生活")}});
        // The edit names content and tag but no imageUrls. Both the stored map and the list read
        // from it are checked, so neither may keep the old pictures.
        QCOMPARE(p.content(), QStringLiteral("改过"));
        QCOMPARE(p.map.value(QStringLiteral("imageUrls")).toString(), QString());
        QVERIFY(p.imageUrls().isEmpty());
        // Counts aren't part of an edit, so the 5 likes from the original record have to survive
        // it.
        QCOMPARE(p.view.likesCount, 5);
    }

    void aMissingPostShowsTheErrorView()
    {
        // The route reads a path that is not a number as post 0.
        const RouteEntry entry = AppRouter::resolve(QStringLiteral("/community/post/abc"));
        // The id the page is opened with below comes from this resolved route, so the test follows
        // a malformed path all the way from the router to the error view.
        QCOMPARE(entry.page.args.value(QStringLiteral("postId")).toLongLong(), 0);
        CommunityWorld world;
        // The answer is an envelope with null data, code 404 and a message. The view shows its own
        // wording, which is longer than the server's message.
        world.api().replyEnvelope("GET", QStringLiteral("/api/community/posts/0"), QJsonValue(), 404,
                                  QStringLiteral("帖子不存在"));
        CommunityWindow w(QStringLiteral("PostDetailScreen { anchors.fill: parent; postId: %1 }")
                              .arg(entry.page.args.value(QStringLiteral("postId")).toLongLong()));
        auto *state = shown(w);
        QVERIFY(state);
        // Post 0 is still requested, exactly once: the page relies on the server's answer instead
        // of rejecting the id itself, and doesn't retry.
        QCOMPARE(world.api().countTo(QStringLiteral("/api/community/posts/0")), 1);
        QTRY_VERIFY(w.withText(QStringLiteral("帖子不存在或已被删除")));
        // With no post there is nothing to comment on or act on, so both the comment bar and the
        // actions button are gone, and the thread is never requested.
        QVERIFY(!w.named(QStringLiteral("commentBar")));
        QVERIFY(!w.named(QStringLiteral("detailActions")));
        QCOMPARE(world.api().countTo(QStringLiteral("/api/community/posts/0/comments/nested")), 0);
        // A result can be built even though no post was loaded: the counts are 0 and the post is
        // an empty map. The "deleted" key must be absent, so that whoever receives the result
        // doesn't mistake a failed load for a deletion.
        const QVariantMap result = state->buildResult();
        QCOMPARE(result.value(QStringLiteral("likes")).toInt(), 0);
        QCOMPARE(result.value(QStringLiteral("post")).toMap(), QVariantMap());
        QVERIFY(!result.contains(QStringLiteral("deleted")));
    }

    void theThreadAndItsRepliesLink()
    {
        CommunityWorld world;
        serve(world);
        // The full answer starts at 101 again, so it overlaps the two replies already listed. That
        // makes the final size meaningful: 5 if the list is replaced, 7 if the answer were simply
        // appended.
        world.api().replyEnvelope("GET", QStringLiteral("/api/community/comments/1/replies"), replyList(101, 5));
        CommunityWindow w(detailBody(true));
        auto *state = shown(w);
        // The tester stays attached and checks the model's signals and indexes on each change, so
        // it also covers the update when the replies are expanded.
        QAbstractItemModelTester tester(state->comments());
        QTRY_COMPARE(state->comments()->rowCount(), 2);
        QCOMPARE(world.api().requestsTo(kThread).at(0).query.queryItemValue(QStringLiteral("size")),
                 QStringLiteral("20"));
        // The heading shows the post's own comment count of 3, not the 2 rows in the thread.
        QVERIFY(w.withText(QStringLiteral("评论 (3)")));
        // Nickname and text are drawn as plain text.
        QVERIFY(w.withText(QStringLiteral("<b>林小满</b>")));
        QVERIFY(w.withText(QStringLiteral("回复者102")));
        // Only the comment that lists some of its replies offers the rest.
        QQuickItem *first = w.named(QStringLiteral("comment_1"));
        QVERIFY(inside(first, QStringLiteral("moreReplies")));
        QCOMPARE(inside(first, QStringLiteral("moreReplies"))->property("text").toString(),
                 QStringLiteral("展开全部 5 条回复"));
        // Comment 2 claims 5 replies but came without a list, so it gets neither the link nor the
        // reply block.
        QVERIFY(!inside(w.named(QStringLiteral("comment_2")), QStringLiteral("moreReplies")));
        QVERIFY(!inside(w.named(QStringLiteral("comment_2")), QStringLiteral("replyBlock")));
        w.clickItem(inside(first, QStringLiteral("moreReplies")));
        QTRY_VERIFY(w.withText(QStringLiteral("回复者105")));
        // Once all 5 are listed the link has nothing left to offer and disappears.
        QVERIFY(!inside(w.named(QStringLiteral("comment_1")), QStringLiteral("moreReplies")));
        QCOMPARE(state->comments()->comments().at(0).replies.size(), 5);
    }

    void aReplySendsItsParentAndAppearsUnderIt()
    {
        CommunityWorld world;
        serve(world);
        // The server's answer echoes the content it was sent under a new id, 900, so the reply
        // that appears on screen is built from the response.
        world.api().on("POST", kComments, [](const FakeRequest &rq, FakeResponder r) {
            const QJsonObject body = rq.json().toObject();
            QJsonObject made = comment(900, QStringLiteral("我"));
            made.insert(QStringLiteral("content"), body.value(QStringLiteral("content")));
            r.sendEnvelope(made);
        });
        CommunityWindow w(detailBody(true));
        auto *state = shown(w);
        QTRY_VERIFY(w.named(QStringLiteral("comment_2")));
        // Tapping reply does two things: it sets the target, shown in a line by the field, and
        // fills the field with the mention. Both are checked before anything is typed.
        w.clickItem(inside(w.named(QStringLiteral("comment_2")), QStringLiteral("commentReply")));
        QTRY_VERIFY(state->hasReplyTarget());
        QVERIFY(w.withText(QStringLiteral("回复 @吴同学")));
        auto *field = qobject_cast<QQuickItem *>(w.named(QStringLiteral("commentField")));
        QCOMPARE(field->property("text").toString(), QStringLiteral("@吴同学 "));
        // The text is typed with real key events, not set on the state, to prove that the field
        // passes its edits on and that the cursor stands after the mention: "@吴同学 " becomes "@吴同学
        // ok".
        w.clickItem(field);
        QTest::keyClick(&w.window, Qt::Key_O);
        QTest::keyClick(&w.window, Qt::Key_K);
        QTRY_COMPARE(state->input(), QStringLiteral("@吴同学 ok"));
        QVERIFY(w.click(QStringLiteral("sendComment")));
        QTRY_COMPARE(world.api().countTo(kComments), 1);
        const QJsonObject sent = world.api().requestsTo(kComments).at(0).json().toObject();
        // The parent is sent as a number although the state holds comment ids as text. The mention
        // stays in the content that is sent.
        QCOMPARE(sent.value(QStringLiteral("parentId")).toInteger(), 2);
        QCOMPARE(sent.value(QStringLiteral("content")).toString(), QStringLiteral("@吴同学 ok"));
        QTRY_VERIFY(inside(w.named(QStringLiteral("comment_2")), QStringLiteral("replyBlock")));
        // The reply goes into the list of the comment at row 1. The model still has 2 rows,
        // because only top-level comments are rows, yet the total rises from 3 to 4.
        QCOMPARE(state->comments()->comments().at(1).replies.size(), 1);
        QCOMPARE(state->comments()->rowCount(), 2);
        QTRY_VERIFY(w.withText(QStringLiteral("评论 (4)")));
        // Success clears the target, its line and the field together, so the next comment isn't
        // sent as a reply by accident.
        QVERIFY(!state->hasReplyTarget());
        QVERIFY(!w.named(QStringLiteral("replyLine")));
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(state->buildResult().value(QStringLiteral("comments")).toInt(), 4);
    }

    void aFirstCommentReplacesTheEmptyText()
    {
        CommunityWorld world;
        // The post's count and the thread agree on zero here, which is what brings up the empty
        // text.
        serve(world, postJson(20001, 5, 0), QJsonObject{{QStringLiteral("items"), QJsonArray()}});
        world.api().replyEnvelope("POST", kComments, comment(900, QStringLiteral("我")));
        CommunityWindow w(detailBody(true));
        auto *state = shown(w);
        QTRY_VERIFY(w.withText(QStringLiteral("暂无评论，快来抢沙发吧~")));
        // Blanks send nothing.
        state->setInput(QStringLiteral("   "));
        QVERIFY(w.click(QStringLiteral("sendComment")));
        // Nothing visible happens when blanks are sent, so there is no condition to wait for; the
        // window is left to settle and then the requests are counted.
        w.settle();
        QCOMPARE(world.api().countTo(kComments), 0);
        state->setInput(QStringLiteral(" 沙发 "));
        QVERIFY(w.click(QStringLiteral("sendComment")));
        QTRY_VERIFY(w.named(QStringLiteral("comment_900")));
        // The content goes out trimmed: " 沙发 " is sent as "沙发".
        QCOMPARE(world.api().requestsTo(kComments).at(0).json().toObject().value(QStringLiteral("content")).toString(),
                 QStringLiteral("沙发"));
        // A top-level comment leaves parentId out altogether instead of sending null or 0.
        QVERIFY(!world.api().requestsTo(kComments).at(0).json().toObject().contains(QStringLiteral("parentId")));
        QVERIFY(!w.withText(QStringLiteral("暂无评论，快来抢沙发吧~")));
        QVERIFY(w.withText(QStringLiteral("评论 (1)")));
    }

    void aFailedSendKeepsTextAndTarget_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("toast");
        // A refusal arrives with HTTP status 200 and the error in the envelope's code, and its
        // message is shown to the user as it is.
        QTest::newRow("refused") << 200 << 400 << QStringLiteral("评论内容过长");
        QTest::newRow("server error") << 500 << 500 << QStringLiteral("评论发送失败，请重试");
        // Status and code both report success, but the data is null. Without a comment to insert,
        // this counts as a failure as well.
        QTest::newRow("no data") << 200 << 200 << QStringLiteral("评论发送失败，请重试");
    }
    void aFailedSendKeepsTextAndTarget()
    {
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, toast);
        CommunityWorld world;
        serve(world);
        world.api().on("POST", kComments, [=](const FakeRequest &, FakeResponder r) {
            // Only the refusal carries a message. The other rows send an empty one, so the toast
            // they expect has to be the screen's own fallback.
            r.sendEnvelope(QJsonValue(), code, code == 400 ? QStringLiteral("评论内容过长") : QString(), status);
        });
        CommunityWindow w(detailBody(true));
        auto *state = shown(w);
        QTRY_VERIFY(w.named(QStringLiteral("comment_1")));
        state->replyTo(QStringLiteral("1"));
        state->setInput(QStringLiteral("@周同学 好"));
        QVERIFY(w.click(QStringLiteral("sendComment")));
        QTRY_VERIFY(w.withText(toast));
        QVERIFY(world.haptics.events.contains(QStringLiteral("heavy")));
        // After a failure the user must be able to press send again: text and target stay, and
        // neither the count of 3 nor the 2 listed replies of comment 1 has changed.
        QCOMPARE(state->input(), QStringLiteral("@周同学 好"));
        QCOMPARE(state->replyTargetId(), QStringLiteral("1"));
        QCOMPARE(state->commentCount(), 3);
        QCOMPARE(state->comments()->comments().at(0).replies.size(), 2);
    }

    void aFailedLikeOrBookmarkRestoresIt_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("toast");
        QTest::newRow("like 500") << QStringLiteral("detailLike") << QStringLiteral("/api/community/posts/7/like")
                                  << 500 << 500 << QStringLiteral("点赞失败，请重试");
        // A like that is refused shows the fixed text, not the server's message; sending a comment
        // differs here, since it passes the message on.
        QTest::newRow("like refused") << QStringLiteral("detailLike") << QStringLiteral("/api/community/posts/7/like")
                                      << 200 << 403 << QStringLiteral("点赞失败，请重试");
        QTest::newRow("bookmark 500") << QStringLiteral("detailBookmark")
                                      << QStringLiteral("/api/community/posts/7/bookmark") << 500 << 500
                                      << QStringLiteral("收藏操作失败，请重试");
        // An empty toast marks the row that succeeds, and the test branches on it.
        QTest::newRow("like accepted") << QStringLiteral("detailLike") << QStringLiteral("/api/community/posts/7/like")
                                       << 200 << 200 << QString();
    }
    void aFailedLikeOrBookmarkRestoresIt()
    {
        QFETCH(QString, control);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, toast);
        CommunityWorld world;
        serve(world);
        world.api().on("POST", path, [=](const FakeRequest &, FakeResponder r) {
            // Every row answers with the same message, 不行, so a toast that repeated the server's
            // text would not match the expected one.
            r.sendEnvelope(QJsonObject{}, code, QStringLiteral("不行"), status);
        });
        CommunityWindow w(detailBody(true));
        auto *state = shown(w);
        QVERIFY(w.click(control));
        QTRY_COMPARE(world.api().countTo(path), 1);
        // The accepted answer is an empty object with no count in it, so the 6 is the page's own
        // sum: 5 plus this like.
        if (toast.isEmpty()) {
            w.settle();
            QVERIFY(state->liked());
            QCOMPARE(state->likes(), 6);
            QVERIFY(w.withText(QStringLiteral("6")));
            QCOMPARE(state->buildResult().value(QStringLiteral("liked")).toBool(), true);
            return;
        }
        QTRY_VERIFY(w.withText(toast));
        QVERIFY(world.haptics.events.contains(QStringLiteral("heavy")));
        // The checks go through buildResult() because that is what the feed receives: a failed
        // like must not leave 6 there, nor a failed bookmark a set flag.
        const QVariantMap result = state->buildResult();
        QCOMPARE(result.value(QStringLiteral("liked")).toBool(), false);
        QCOMPARE(result.value(QStringLiteral("likes")).toInt(), 5);
        QCOMPARE(result.value(QStringLiteral("bookmarked")).toBool(), false);
        QVERIFY(w.withText(QStringLiteral("收藏")));
    }

    void commentLikes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonValue>("answer"); // undefined: a 500
        QTest::addColumn<bool>("liked");
        QTest::addColumn<int>("count");
        // Comment 1 is liked with a count of 0: nothing goes below 0.
        QTest::newRow("unlike at 0, answered")
            << QStringLiteral("1") << QJsonValue(QJsonObject{{QStringLiteral("liked"), false}}) << false << 0;
        // The server's count wins: locally 3 would become 4, but the answer says 10.
        QTest::newRow("like, server count")
            << QStringLiteral("2")
            << QJsonValue(QJsonObject{{QStringLiteral("liked"), true}, {QStringLiteral("likesCount"), 10}}) << true
            << 10;
        // The undefined answer makes the server return 500, and the like is undone: back to
        // unliked with 3.
        QTest::newRow("like fails") << QStringLiteral("2") << QJsonValue(QJsonValue::Undefined) << false << 3;
        // The expected count is 1, not the 0 it started from. Removing the like stops at 0, and
        // undoing the removal adds 1.
        QTest::newRow("unlike fails") << QStringLiteral("1") << QJsonValue(QJsonValue::Undefined) << true << 1;
    }
    void commentLikes()
    {
        QFETCH(QString, id);
        QFETCH(QJsonValue, answer);
        CommunityWorld world;
        serve(world);
        const QString path = QStringLiteral("/api/community/comments/%1/like").arg(id);
        if (answer.isUndefined())
            world.api().replyStatus("POST", path, 500);
        else
            world.api().replyEnvelope("POST", path, answer);
        CommunityWindow w(detailBody(true));
        auto *state = shown(w);
        QTRY_VERIFY(w.named(QStringLiteral("comment_") + id));
        w.clickItem(inside(w.named(QStringLiteral("comment_") + id), QStringLiteral("commentLike")));
        // Waiting for the request first matters in the row where a like fails: its expected values
        // equal the starting ones, so the checks below could otherwise pass before the tap had any
        // effect.
        QTRY_COMPARE(world.api().countTo(path), 1);
        const int row = state->comments()->rowOf(id);
        QFETCH(bool, liked);
        QFETCH(int, count);
        QTRY_COMPARE(state->comments()->comments().at(row).isLiked, liked);
        QTRY_COMPARE(state->comments()->comments().at(row).likesCount, count);
        // A count below 1 is shown as the word 赞 and not as a number.
        QCOMPARE(inside(w.named(QStringLiteral("comment_") + id), QStringLiteral("commentLikeText"))
                     ->property("text")
                     .toString(),
                 count < 1 ? QStringLiteral("赞") : QString::number(count));
    }

    // User 10001 is the one signed in. An author gets edit and delete, an admin gets only a
    // delete, labelled as such, on someone else's post, and anyone else gets no menu. An empty
    // label list also tells the test to take the branch without a sheet.
    void theActionsFollowAuthorshipAndRole_data()
    {
        QTest::addColumn<qint64>("author");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("mine") << qint64(10001) << QStringLiteral("USER")
                              << QStringList{QStringLiteral("编辑"), QStringLiteral("删除")};
        QTest::newRow("admin") << qint64(20001) << QStringLiteral("ADMIN")
                               << QStringList{QStringLiteral("删除（管理员）")};
        QTest::newRow("neither") << qint64(20001) << QStringLiteral("USER") << QStringList();
    }
    void theActionsFollowAuthorshipAndRole()
    {
        QFETCH(qint64, author);
        QFETCH(QString, role);
        QFETCH(QStringList, labels);
        CommunityWorld world;
        // The role is read from the stored preferences, so the write has to be finished before the
        // window opens.
        bm::test::waitFor(PreferenceStore::shared().setString(QStringLiteral("user_role"), role));
        serve(world, postJson(author));
        CommunityWindow w(detailBody(false));
        auto *state = shown(w);
        if (labels.isEmpty()) {
            // There is no button to press for this user, so the action is called directly on the
            // state. It must explain itself with a toast and open no sheet.
            QVERIFY(!w.named(QStringLiteral("detailActions")));
            state->showActions();
            QTRY_VERIFY(w.withText(QStringLiteral("只能编辑或删除自己发布的帖子")));
            QVERIFY(!DialogStack::instance()->top());
            return;
        }
        QVERIFY(w.click(QStringLiteral("detailActions")));
        QTRY_VERIFY(DialogStack::instance()->top());
        QCOMPARE(sheetLabels(), labels);
        // The title is the content's first 24 characters and "…".
        QCOMPARE(DialogStack::instance()->top()->property("title").toString(),
                 QStringLiteral("今天把线代第三章刷完了，分享一下笔记和错题整理的") + QStringLiteral("…"));
        // Dismisses the sheet without a choice, so neither edit nor delete is run.
        DialogStack::instance()->top()->barrierTapped();
    }

    void deleteLeavesOnlyWhenAccepted_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        // Again the refusal's message comes from the server, while a server error falls back to
        // the screen's own text. The empty toast marks the row that succeeds.
        QTest::newRow("refused") << 403 << 200 << QStringLiteral("只能删除自己发布的帖子");
        QTest::newRow("server error") << 500 << 500 << QStringLiteral("删除失败，请重试");
        QTest::newRow("accepted") << 200 << 200 << QString();
    }
    void deleteLeavesOnlyWhenAccepted()
    {
        QFETCH(int, code);
        QFETCH(int, status);
        QFETCH(QString, toast);
        CommunityWorld world;
        // The author is the signed-in user, which fixes the order of the sheet: edit at index 0,
        // delete at index 1.
        serve(world, postJson(10001));
        world.api().on("DELETE", kPost, [=](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonValue(), code, code == 403 ? QStringLiteral("只能删除自己发布的帖子") : QString(),
                           status);
        });
        CommunityWindow w(detailBody(true));
        QQuickItem *page = w.named(QStringLiteral("page"));
        // The signals belong to a QML component, so there is no C++ member to point to and they
        // are named by string.
        QSignalSpy results(page, SIGNAL(result(QVariant)));
        QSignalSpy closes(page, SIGNAL(close()));
        shown(w);
        QVERIFY(w.click(QStringLiteral("detailActions")));
        QTRY_VERIFY(DialogStack::instance()->top());
        DialogStack::instance()->top()->choose(1);   // 删除
        QTRY_COMPARE(world.api().countTo(kPost), 2); // the load, then the delete
        if (toast.isEmpty()) {
            // An accepted delete reports exactly one result, carrying the "deleted" flag, and
            // closes the page once.
            QTRY_COMPARE(closes.size(), 1);
            QCOMPARE(results.size(), 1);
            QVERIFY(results.at(0).at(0).toMap().value(QStringLiteral("deleted")).toBool());
        } else {
            QTRY_VERIFY(w.withText(toast));
            w.settle();
            // On failure the page stays open and reports nothing, so the feed keeps its card.
            QCOMPARE(results.size(), 0);
            QCOMPARE(closes.size(), 0);
        }
    }

    void anEmbeddedDetailReportsThenCloses()
    {
        CommunityWorld world;
        serve(world);
        world.api().replyEnvelope("POST", QStringLiteral("/api/community/posts/7/like"), QJsonObject{});
        CommunityWindow w(detailBody(true));
        QQuickItem *page = w.named(QStringLiteral("page"));
        Recorder order;
        QObject::connect(page, SIGNAL(result(QVariant)), &order, SLOT(onResult()));
        QObject::connect(page, SIGNAL(close()), &order, SLOT(onClose()));
        QSignalSpy results(page, SIGNAL(result(QVariant)));
        QSignalSpy closes(page, SIGNAL(close()));
        shown(w);
        QVERIFY(w.click(QStringLiteral("detailLike")));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/community/posts/7/like")), 1);
        // The counts are reported as they change (so the feed's card follows),
        // and once more when the detail is left.
        QTRY_VERIFY(!results.isEmpty());
        QCOMPARE(results.last().at(0).toMap().value(QStringLiteral("likes")).toInt(), 6);
        QCOMPARE(closes.size(), 0);
        // How often the page reports while it is open is left free. Only the one extra report on
        // leaving is fixed, so the test counts from here.
        const qsizetype beforeLeaving = results.size();
        QVERIFY(w.click(QStringLiteral("detailBack")));
        QTRY_COMPARE(closes.size(), 1);
        QCOMPARE(results.size(), beforeLeaving + 1);
        const QVariantMap reported = results.last().at(0).toMap();
        QCOMPARE(reported.value(QStringLiteral("liked")).toBool(), true);
        QCOMPARE(reported.value(QStringLiteral("likes")).toInt(), 6);
        QCOMPARE(reported.value(QStringLiteral("comments")).toInt(), 3);
        QCOMPARE(reported.value(QStringLiteral("post")).toMap().value(QStringLiteral("tag")).toString(),
                 QStringLiteral("学习"));
        QVERIFY(!reported.contains(QStringLiteral("deleted")));
        // The result has to come before the close, because a host that drops the page on close
        // would otherwise miss the final values. Earlier reports are ignored by looking at the
        // last two entries only.
        QCOMPARE(order.seen.mid(order.seen.size() - 2),
                 (QStringList{QStringLiteral("result"), QStringLiteral("close")}));
    }

    void aRoutedDetailPopsWithItsResult()
    {
        CommunityWorld world(QStringLiteral("/home"));
        serve(world);
        world.api().replyEnvelope("POST", QStringLiteral("/api/community/posts/7/bookmark"), QJsonObject{});
        // The push gives the router an entry to go back from and a pending result. The page itself
        // is created separately in the window below; the two meet when the page pops the router.
        auto pushed = world.router.push(QStringLiteral("/community/post/7"));
        CommunityWindow w(detailBody(false));
        auto *state = shown(w);
        QVERIFY(state->loaded());
        QVERIFY(w.click(QStringLiteral("detailBookmark")));
        QTRY_VERIFY(w.withText(QStringLiteral("已收藏")));
        // Escape leaves the way the arrow does.
        w.named(QStringLiteral("page"))->forceActiveFocus();
        QTest::keyClick(&w.window, Qt::Key_Escape);
        // The pending push completes only when the route is popped, so this wait also proves that
        // Escape left the page.
        const QVariant result = bm::test::waitFor(std::move(pushed));
        QCOMPARE(result.toMap().value(QStringLiteral("bookmarked")).toBool(), true);
        QCOMPARE(result.toMap().value(QStringLiteral("post")).toMap().value(QStringLiteral("id")).toInt(), 7);
        QCOMPARE(world.router.location(), QStringLiteral("/home"));
    }

    // Opened as the first page (the start page, or the one after sign-in),
    // the detail has nothing to go back to: the arrow and Escape go home.
    void aFirstPageDetailGoesHome_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("arrow") << false;
        QTest::newRow("escape") << true;
    }
    void aFirstPageDetailGoesHome()
    {
        QFETCH(bool, byKey);
        // The world starts on the post itself, with no entry beneath it, and so canPop() is false.
        CommunityWorld world(QStringLiteral("/community/post/7"));
        serve(world);
        QVERIFY(!world.router.canPop());
        CommunityWindow w(detailBody(false));
        QVERIFY(shown(w)->loaded());
        if (byKey) {
            w.named(QStringLiteral("page"))->forceActiveFocus();
            QTest::keyClick(&w.window, Qt::Key_Escape);
        } else {
            QVERIFY(w.click(QStringLiteral("detailBack")));
        }
        QTRY_COMPARE(world.router.location(), QStringLiteral("/home"));
    }

    // A like and a comment in the pane reach the card beside it at once,
    // and stay when another post is opened in the pane.
    void theCardFollowsThePaneAtOnce()
    {
        CommunityWorld world;
        // Both posts start with no likes and no comments, so any 1 seen later can only come from
        // what is done in the pane.
        const QJsonObject seven = postJson(20001, 0, 0);
        QJsonObject eight = postJson(20001, 0, 0);
        // Replaces the id in the copy; apart from that the two posts are identical.
        eight.insert(QStringLiteral("id"), 8);
        world.api().replyEnvelope("GET", QStringLiteral("/api/community/posts"),
                                  QJsonObject{{QStringLiteral("items"), QJsonArray{seven, eight}}});
        serve(world, seven, QJsonObject{{QStringLiteral("items"), QJsonArray()}});
        world.api().replyEnvelope("GET", QStringLiteral("/api/community/posts/8"), eight);
        world.api().replyEnvelope("GET", QStringLiteral("/api/community/posts/8/comments/nested"),
                                  QJsonObject{{QStringLiteral("items"), QJsonArray()}});
        world.api().replyEnvelope("POST", QStringLiteral("/api/community/posts/7/like"), QJsonObject{});
        world.api().replyEnvelope("POST", kComments, comment(900, QStringLiteral("我")));
        CommunityWindow w(QStringLiteral("CommunityScreen { anchors.fill: parent }"));
        auto *feed = w.state<CommunityScreenState>();
        QTRY_VERIFY(w.named(QStringLiteral("postCard_7")));
        // Looks the card up afresh on every call, so no pointer is kept to an item the list may
        // have rebuilt. A missing card or label gives an empty string, which lets a waiting
        // comparison try again instead of failing on a null pointer.
        const auto cardText = [&w](const QString &name) {
            QQuickItem *card = w.named(QStringLiteral("postCard_7"));
            QQuickItem *text = card ? inside(card, name) : nullptr;
            return text ? text->property("text").toString() : QString();
        };
        QCOMPARE(cardText(QStringLiteral("postLikeCount")), QStringLiteral("0"));
        QCOMPARE(cardText(QStringLiteral("postCommentCount")), QStringLiteral("0"));
        w.clickItem(inside(w.named(QStringLiteral("postCard_7")), QStringLiteral("postTitle")));
        QTRY_VERIFY(w.named(QStringLiteral("postDetailScreen")));
        auto *state = w.state<PostDetailState>();
        QVERIFY(state);
        QTRY_VERIFY(state->loaded());

        QVERIFY(w.click(QStringLiteral("detailLike")));
        // The pane hasn't been left at this point, so the card can only have followed a report
        // made while the detail was still open.
        QTRY_COMPARE(cardText(QStringLiteral("postLikeCount")), QStringLiteral("1"));
        QVERIFY(feed->posts()->find(QStringLiteral("7"))->isLiked);
        auto *field = w.named(QStringLiteral("commentField"));
        QVERIFY(field);
        w.clickItem(field);
        QTest::keyClick(&w.window, Qt::Key_O);
        QTest::keyClick(&w.window, Qt::Key_K);
        QTRY_COMPARE(state->input(), QStringLiteral("ok"));
        QVERIFY(w.click(QStringLiteral("sendComment")));
        QTRY_VERIFY(w.named(QStringLiteral("comment_900")));
        QTRY_COMPARE(cardText(QStringLiteral("postCommentCount")), QStringLiteral("1"));
        // The pane is still open on the post.
        QCOMPARE(feed->selectedPostId(), QStringLiteral("7"));

        // Another post in the pane: the first card keeps what was done.
        w.clickItem(inside(w.named(QStringLiteral("postCard_8")), QStringLiteral("postTitle")));
        QTRY_COMPARE(feed->selectedPostId(), QStringLiteral("8"));
        // The state is looked up again on each try, because opening another post may replace the
        // object found earlier. The null check comes first for the moments when there is none.
        QTRY_VERIFY(w.state<PostDetailState>() && w.state<PostDetailState>()->postId() == 8);
        QTRY_VERIFY(w.state<PostDetailState>()->loaded());
        QCOMPARE(cardText(QStringLiteral("postLikeCount")), QStringLiteral("1"));
        QCOMPARE(cardText(QStringLiteral("postCommentCount")), QStringLiteral("1"));
        // The like must not spill over to the card of the post opened second.
        QCOMPARE(feed->posts()->find(QStringLiteral("8"))->likesCount, 0);
    }

    void theFeedsPaneShowsTheDetail()
    {
        CommunityWorld world;
        QJsonArray items;
        // Post 7 belongs to the signed-in user so that it can be deleted at the end, and post 8 to
        // someone else, so that one card remains.
        QJsonObject mine = postJson(10001);
        items.append(mine);
        QJsonObject other = postJson(20001);
        other.insert(QStringLiteral("id"), 8);
        items.append(other);
        world.api().replyEnvelope("GET", QStringLiteral("/api/community/posts"),
                                  QJsonObject{{QStringLiteral("items"), items}});
        serve(world, mine);
        world.api().replyEnvelope("POST", QStringLiteral("/api/community/posts/7/like"), QJsonObject{});
        // A delete needs no data in its answer, unlike sending a comment, where null data counts
        // as a failure.
        world.api().replyEnvelope("DELETE", kPost, QJsonValue());
        CommunityWindow w(QStringLiteral("CommunityScreen { anchors.fill: parent }"));
        auto *feed = w.state<CommunityScreenState>();
        QTRY_VERIFY(w.named(QStringLiteral("postCard_7")));
        w.clickItem(inside(w.named(QStringLiteral("postCard_7")), QStringLiteral("postTitle")));
        QTRY_VERIFY(w.named(QStringLiteral("postDetailScreen")));
        auto *state = w.state<PostDetailState>();
        // The feed itself opens the detail in embedded mode, so the back button closes the pane
        // and no route is popped.
        QVERIFY(state && state->embedded());
        QTRY_VERIFY(state->loaded());
        // A like in the pane reaches the card when the pane closes.
        QVERIFY(w.click(QStringLiteral("detailLike")));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/community/posts/7/like")), 1);
        QVERIFY(w.click(QStringLiteral("detailBack")));
        // The placeholder replaces the detail once the pane has closed; the card is checked only
        // after that, at 5 + 1 = 6 likes.
        QTRY_VERIFY(w.named(QStringLiteral("detailPlaceholder")));
        QCOMPARE(feed->posts()->find(QStringLiteral("7"))->likesCount, 6);
        QVERIFY(feed->posts()->find(QStringLiteral("7"))->isLiked);
        // Deleting one's own post in the pane closes it and removes the card.
        w.clickItem(inside(w.named(QStringLiteral("postCard_7")), QStringLiteral("postTitle")));
        QTRY_VERIFY(w.named(QStringLiteral("detailActions")));
        QVERIFY(w.click(QStringLiteral("detailActions")));
        QTRY_VERIFY(DialogStack::instance()->top());
        // The post is the user's own, so index 1 is delete, after edit.
        DialogStack::instance()->top()->choose(1); // 删除
        QTRY_VERIFY(w.named(QStringLiteral("detailPlaceholder")));
        // The feed goes from 2 cards to 1 by acting on the "deleted" result. The selection is
        // cleared too, or the pane would still point at a post that no longer exists.
        QCOMPARE(feed->posts()->rowCount(), 1);
        QVERIFY(!feed->posts()->find(QStringLiteral("7")));
        QVERIFY(feed->selectedPostId().isEmpty());
    }
};

// Generates main() with a GUI application and runs the class above. The .moc include after it is
// needed because the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(TestPostDetailScreen)
#include "tst_post_detail_screen.moc"
