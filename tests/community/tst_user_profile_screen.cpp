// A member's profile page against a fake server: what it shows after the
// load, the follow button driven by the mouse (accepted, refused, thrown),
// a failed load, and the time shown on the post cards.

#include "community_screen.h"
#include "screens/community/community_profile_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

// The id 9 in these three paths is the userId that kPage sets. The tests register their answers
// and count requests under these paths, so the id has to change in all four places together.
const QString kProfile = QStringLiteral("/api/community/users/9/profile");
const QString kPosts = QStringLiteral("/api/community/users/9/posts");
const QString kFollow = QStringLiteral("/api/community/users/9/follow");

// Builds the profile's data for a signed-in visitor. The follower count is a QJsonValue so that a
// test can send it as a number (7) or as a text ("12"), and the page's state gives it back as text
// in both cases.
QJsonObject profile(bool following = false, const QJsonValue &followers = 7, bool self = false)
{
    return QJsonObject{{QStringLiteral("nickname"), QStringLiteral("林小满")},
                       {QStringLiteral("studyGoal"), QStringLiteral("考研数学 130+")},
                       {QStringLiteral("isSelf"), self},
                       {QStringLiteral("following"), following},
                       {QStringLiteral("postCount"), 2},
                       {QStringLiteral("followingCount"), 3},
                       {QStringLiteral("followerCount"), followers}};
}

// One page with a single post. Its content carries markup that has to appear letter for letter,
// and its time has milliseconds, which the card leaves out.
QJsonObject posts()
{
    return QJsonObject{
        {QStringLiteral("items"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), 1},
                                {QStringLiteral("content"), QStringLiteral("<b>加粗</b>不会被解释")},
                                {QStringLiteral("tag"), QStringLiteral("考研")},
                                {QStringLiteral("likesCount"), 4},
                                {QStringLiteral("commentsCount"), 2},
                                {QStringLiteral("createdAt"), QStringLiteral("2025-03-01T08:05:09.123")}}}}};
}

// The page under test as QML source. It starts its own load when it is created, so a test has to
// register the answers before it builds the CommunityWindow.
const char *kPage = "CommunityUserProfileScreen { anchors.fill: parent; userId: 9 }";

} // namespace

class TestUserProfileScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one visit from the loading title to the followed state. The order of the checks
    // matters: the fallback title can be seen only before the wait for the load to end.
    void showsTheProfileAndFollowsByMouse()
    {
        CommunityWorld world(QStringLiteral("/community/user/9"));
        world.api().replyEnvelope("GET", kProfile, profile());
        world.api().replyEnvelope("GET", kPosts, posts());
        world.api().replyEnvelope("POST", kFollow, QJsonObject{{QStringLiteral("following"), true}});
        CommunityWindow w(QString::fromUtf8(kPage));
        auto *state = w.state<CommunityUserProfileState>();
        QVERIFY(state);
        QCOMPARE(state->title(), QStringLiteral("用户")); // while loading
        // The wait runs the event loop, which lets the fake server's answers arrive. The nickname,
        // the posts and the button can be checked only after it.
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->title(), QStringLiteral("林小满"));
        // The profile was asked first, then the posts.
        QCOMPARE(world.api().requests().at(0).path, kProfile);
        // Requests are recorded in the order they were sent, so index 1 shows that the posts were
        // asked for second, and the query shows that the first page of twenty was wanted.
        QCOMPARE(world.api().requests().at(1).path, kPosts);
        QCOMPARE(world.api().requests().at(1).query.toString(), QStringLiteral("page=1&size=20"));
        QTRY_VERIFY(w.withText(QStringLiteral("考研数学 130+")));
        // withText gives null when no item shows the text. With one post loaded, the text for an
        // empty list must be absent.
        QVERIFY(w.withText(QStringLiteral("还没有发布过帖子")) == nullptr);
        QVERIFY(w.withText(QStringLiteral("<b>加粗</b>不会被解释")));
        // The feed's count keys stand in for the profile's own.
        QVERIFY(w.withText(QStringLiteral("4")));
        // The card's time is "2025-03-01T08:05:09.123" with the T turned into a blank and
        // everything after the minutes cut off.
        QVERIFY(w.withText(QStringLiteral("2025-03-01 08:05")));

        QVERIFY(w.withText(QStringLiteral("关注")));
        QVERIFY(w.click(QStringLiteral("followButton")));
        // The answer to the follow request holds only "following" and no new count, so the state
        // works the number out itself: "7" plus one gives "8", kept as text.
        QTRY_COMPARE(state->profile().followerCount, QStringLiteral("8"));
        QVERIFY(state->profile().following);
        QTRY_VERIFY(w.withText(QStringLiteral("已关注")));
        // One click gives exactly one light haptic event; a second one would mean that the toggle
        // ran twice.
        QCOMPARE(world.haptics.events.count(QStringLiteral("light")), 1);
        QTRY_VERIFY(!state->busy());
    }

    // Three ways a toggle can fail: HTTP 200 with a refusing code in the envelope, an accepted
    // envelope with no data to tell the new state, and an HTTP error. All three have to end in the
    // same message and an unchanged profile.
    void aRefusedOrFailedToggleKeepsTheState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("withData");
        QTest::newRow("refused") << 200 << 403 << true;
        QTest::newRow("accepted without data") << 200 << 200 << false;
        QTest::newRow("server error") << 500 << 500 << true;
    }
    void aRefusedOrFailedToggleKeepsTheState()
    {
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(bool, withData);
        CommunityWorld world(QStringLiteral("/community/user/9"));
        // The member is already followed and has 12 followers, so a toggle applied by mistake
        // would show as following false and a count of "11".
        world.api().replyEnvelope("GET", kProfile, profile(true, QStringLiteral("12")));
        world.api().replyEnvelope("GET", kPosts, QJsonObject{{QStringLiteral("items"), QJsonArray{}}});
        // The answer says following is false even where the request is refused, so the test would
        // notice a page that took the data without looking at the code. The message sent here is
        // not the text expected on the page, which shows its own fixed one.
        world.api().on("POST", kFollow, [=](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(withData ? QJsonValue(QJsonObject{{QStringLiteral("following"), false}}) : QJsonValue(),
                           code, QStringLiteral("不行"), status);
        });
        CommunityWindow w(QString::fromUtf8(kPage));
        auto *state = w.state<CommunityUserProfileState>();
        QTRY_VERIFY(!state->loading());
        QVERIFY(w.withText(QStringLiteral("还没有发布过帖子")));
        QVERIFY(w.click(QStringLiteral("followButton")));
        QTRY_VERIFY(w.withText(QStringLiteral("操作失败，请重试")));
        // The profile is compared after the toggle has ended, so that a late change would still be
        // seen.
        QTRY_VERIFY(!state->busy());
        QVERIFY(state->profile().following);
        QCOMPARE(state->profile().followerCount, QStringLiteral("12"));
        QVERIFY(w.withText(QStringLiteral("已关注")));
    }

    // The profile request fails and the load stops there: the posts are not asked for, and the
    // page falls back to the default title, a count of "0" and the text for an empty list.
    void aFailedLoadShowsTheDefaults()
    {
        CommunityWorld world(QStringLiteral("/community/user/9"));
        world.api().replyStatus("GET", kProfile, 500);
        CommunityWindow w(QString::fromUtf8(kPage));
        auto *state = w.state<CommunityUserProfileState>();
        QTRY_VERIFY(!state->loading());
        QVERIFY(!state->hasProfile());
        QCOMPARE(world.api().countTo(kPosts), 0);
        QCOMPARE(state->title(), QStringLiteral("用户"));
        QCOMPARE(state->profile().followerCount, QStringLiteral("0"));
        QTRY_VERIFY(w.withText(QStringLiteral("还没有发布过帖子")));
        QVERIFY(w.named(QStringLiteral("studyGoalChip")) == nullptr);
        // Without a profile the button does nothing.
        QVERIFY(w.click(QStringLiteral("followButton")));
        // Gives a request that the click might have started the time to reach the fake server;
        // without this the count of 0 would prove little.
        w.settle();
        QCOMPARE(world.api().countTo(kFollow), 0);
    }

    // For the member's own page the answer has isSelf set, which removes the follow button, and a
    // blank study goal, which removes its chip.
    void ownProfileHasNoFollowButtonAndCountersOpenLists()
    {
        CommunityWorld world(QStringLiteral("/community/user/9"));
        QJsonObject me = profile(false, 1, true);
        // insert replaces the goal that profile() has already set, so the key is still sent, with
        // an empty text.
        me.insert(QStringLiteral("studyGoal"), QString());
        world.api().replyEnvelope("GET", kProfile, me);
        world.api().replyEnvelope("GET", kPosts, QJsonObject{{QStringLiteral("items"), QJsonArray{}}});
        CommunityWindow w(QString::fromUtf8(kPage));
        auto *state = w.state<CommunityUserProfileState>();
        QTRY_VERIFY(!state->loading());
        w.settle();
        QVERIFY(w.named(QStringLiteral("followButton")) == nullptr);
        QVERIFY(w.named(QStringLiteral("studyGoalChip")) == nullptr);
        QVERIFY(w.click(QStringLiteral("followerCounter")));
        // The click on the counter pushes a route. The pushed page's arguments must name the kind
        // of list and the member, since the same route pattern carries a type.
        QTRY_COMPARE(world.router.stack().last().pattern, QStringLiteral("/community/follow-list"));
        const QVariantMap args = world.router.stack().last().page.args;
        QCOMPARE(args.value(QStringLiteral("type")).toString(), QStringLiteral("followers"));
        QCOMPARE(args.value(QStringLiteral("userId")).toLongLong(), 9);
    }

    // Long texts are cut to their first 16 characters with the T turned into a blank. Shorter ones
    // stay as they are: "2025-03-01T08:0" has 15 characters and even keeps its T.
    void shownTime_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date and time") << "2025-03-01T08:05:09"
                                       << "2025-03-01 08:05";
        QTest::newRow("with milliseconds") << "2025-03-01T08:05:09.123Z"
                                           << "2025-03-01 08:05";
        QTest::newRow("date alone") << "2025-03-01"
                                    << "2025-03-01";
        QTest::newRow("fifteen characters") << "2025-03-01T08:0"
                                            << "2025-03-01T08:0";
        QTest::newRow("blank already") << "2025-03-01 08:05:09"
                                       << "2025-03-01 08:05";
        QTest::newRow("empty") << ""
                               << "";
    }
    void shownTime()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, shown);
        QCOMPARE(CommunityUserPost::shownTime(createdAt), shown);
    }

    // The count is text, so it has to be read before it can be changed. A text that is no number
    // counts as 0, which makes 1 after a follow, and "2.5" becomes "3" and not "3.5".
    void followCountChange_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<QString>("after");
        QTest::newRow("follow") << "7" << true << "8";
        QTest::newRow("unfollow") << "7" << false << "6";
        QTest::newRow("text that is no number") << "很多" << true << "1";
        QTest::newRow("fraction") << "2.5" << true << "3";
    }
    void followCountChange()
    {
        QFETCH(QString, count);
        QFETCH(bool, follow);
        QFETCH(QString, after);
        // applyFollow is tried on a bare profile, without page or server. It has to set the count
        // and the following flag together, as the button's text and the counter both come from the
        // profile.
        CommunityProfile p;
        p.followerCount = count;
        p.applyFollow(follow);
        QCOMPARE(p.followerCount, after);
        QCOMPARE(p.following, follow);
    }
};

QTEST_MAIN(TestUserProfileScreen)
#include "tst_user_profile_screen.moc"
