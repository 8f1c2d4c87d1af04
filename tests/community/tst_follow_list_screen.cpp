// The follow lists against a fake server, driven by the mouse: titles and
// empty states, the per-row follow pill (one request per row at a time,
// other rows usable meanwhile), refusals, rows after an unfollow and the
// row that opens a profile.

#include "community_screen.h"
#include "screens/community/community_follow_list_state.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

const QString kFollowing = QStringLiteral("/api/community/following");
const QString kFollowers = QStringLiteral("/api/community/followers");

// Builds one user as the follow lists send it. The two flags are independent; `self` marks the
// signed-in user's own row, which the page shows without a pill.
QJsonObject row(qint64 id, const QString &nickname, bool following, bool self = false)
{
    return QJsonObject{{QStringLiteral("userId"), id},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("isSelf"), self},
                       {QStringLiteral("following"), following}};
}

// The tests address these rows both by index and by id, so the order matters: index 0 is user 3,
// already followed; index 1 is user 4, not followed; index 2 is the user's own row, 10001.
QJsonArray rows()
{
    return QJsonArray{row(3, QStringLiteral("林小满"), true), row(4, QStringLiteral("周一一"), false),
                      row(10001, QStringLiteral("我"), false, true)};
}

// Pastes `args` into the QML source as property bindings. An empty string leaves `type` and
// `userId` unset, which the page treats as the signed-in user's own following list.
QString page(const QString &args)
{
    return QStringLiteral("CommunityFollowListScreen { anchors.fill: parent; %1 }").arg(args);
}

QString followPath(qint64 id)
{
    return QStringLiteral("/api/community/users/%1/follow").arg(id);
}

} // namespace

class TestFollowListScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleAndEmptyState_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("no extra: my following") << "" << kFollowing << ""
                                                << "关注"
                                                << "还没有关注任何人";
        QTest::newRow("a member's following") << "type: \"following\"; userId: 9" << kFollowing << "userId=9"
                                              << "关注"
                                              << "还没有关注任何人";
        QTest::newRow("followers") << "type: \"followers\"; userId: 9" << kFollowers << "userId=9"
                                   << "粉丝"
                                   << "还没有粉丝";
        // The type is matched exactly: the capital F makes "Following" differ from "following", so
        // the page is expected to fall through to followers. With no `userId` the query stays
        // empty.
        QTest::newRow("any other type: followers") << "type: \"Following\"" << kFollowers << ""
                                                   << "粉丝"
                                                   << "还没有粉丝";
    }
    void titleAndEmptyState()
    {
        QFETCH(QString, args);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, emptyText);
        CommunityWorld world;
        // The answer is registered before the window is built, because the page starts loading by
        // itself; no test calls a load method.
        world.api().replyEnvelope("GET", path, QJsonArray{});
        CommunityWindow w(page(args));
        auto *state = w.state<CommunityFollowListState>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(world.api().requestsTo(path).size(), 1);
        // Compares the whole query string, so "userId=9" has to be the only parameter and no stray
        // one may be added when the id is unset.
        QCOMPARE(world.api().requestsTo(path).at(0).query.toString(), query);
        QTRY_VERIFY(w.withText(emptyText));
        QVERIFY(w.withText(title));
    }

    void aFailedLoadShowsTheEmptyState()
    {
        CommunityWorld world;
        world.api().replyStatus("GET", kFollowing, 502);
        CommunityWindow w(page(QString()));
        auto *state = w.state<CommunityFollowListState>();
        QTRY_VERIFY(!state->loading());
        // A failed load ends in the same state as an empty list: loading is over and there are no
        // rows. The hint looked for next belongs to that empty state.
        QVERIFY(state->empty());
        QTRY_VERIFY(w.withText(QStringLiteral("去推荐页逛逛，点进别人主页就能关注")));
    }

    void pillsToggleRowsByMouse()
    {
        CommunityWorld world;
        world.api().replyEnvelope("GET", kFollowing, rows());
        // Holds the request for user 3 open, so the row stays busy until the test answers through
        // held(). User 4 is answered at once, which lets the two rows be compared.
        world.api().stall("POST", followPath(3));
        world.api().replyEnvelope("POST", followPath(4), QJsonObject{{QStringLiteral("following"), true}});
        CommunityWindow w(page(QString()));
        auto *state = w.state<CommunityFollowListState>();
        // Checks the model's signals and indexes as rows arrive and change, and reports a breach
        // as a failure of this test. It is attached before the wait for the load.
        QAbstractItemModelTester tester(state->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->rows()->rowCount(), 3);
        QTRY_VERIFY(w.named(QStringLiteral("followRow_3")));
        // The signed-in user's own row has no pill.
        QVERIFY(w.named(QStringLiteral("followPill_10001")) == nullptr);

        // Two quick taps on one pill: one request; the row shows it is busy.
        QVERIFY(w.click(QStringLiteral("followPill_3")));
        QVERIFY(w.click(QStringLiteral("followPill_3")));
        QTRY_COMPARE(world.api().held().size(), 1);
        QVERIFY(state->isBusy(3));
        // Another row stays usable meanwhile.
        QVERIFY(w.click(QStringLiteral("followPill_4")));
        QTRY_VERIFY(state->rows()->rows().at(1).following);
        QTRY_VERIFY(!state->isBusy(4));
        // Three taps have been made, but only the toggle of user 4 has been accepted. A count of 1
        // shows that the haptic comes with an accepted answer and not with the tap.
        QCOMPARE(world.haptics.events.count(QStringLiteral("selection")), 1);

        // The unfollow arrives: the row stays and shows "关注".
        world.api().held().first().sendEnvelope(QJsonObject{{QStringLiteral("following"), false}});
        QTRY_VERIFY(!state->isBusy(3));
        // Counted again after the answer: the second tap was dropped, not queued to run once the
        // row was free.
        QCOMPARE(world.api().countTo(followPath(3)), 1);
        QCOMPARE(state->rows()->rowCount(), 3);
        QVERIFY(!state->rows()->rows().at(0).following);
        w.settle();
        QQuickItem *pill = w.named(QStringLiteral("followPill_3"));
        QVERIFY(pill);
        // The text is looked for inside the pill, because "关注" is also the title of this page and
        // a search of the whole window would find that one.
        QVERIFY(w.find([&](QQuickItem *i) {
            return i->property("text").toString() == QStringLiteral("关注") && pill->isAncestorOf(i);
        }));
    }

    void aRefusedToggleLeavesTheRow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        // The refusal arrives with HTTP status 200 and only the envelope's code says 403, so
        // looking at the status alone would take it for a success.
        QTest::newRow("refused") << 200 << 403;
        QTest::newRow("server error") << 500 << 500;
    }
    void aRefusedToggleLeavesTheRow()
    {
        QFETCH(int, status);
        QFETCH(int, code);
        CommunityWorld world;
        world.api().replyEnvelope("GET", kFollowing, rows());
        // The failing answer still carries `following: false`. If the page used the data without
        // checking the code, the row would flip and the check on index 0 below would fail.
        world.api().on("POST", followPath(3), [=](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonObject{{QStringLiteral("following"), false}}, code, QStringLiteral("不行"), status);
        });
        CommunityWindow w(page(QString()));
        auto *state = w.state<CommunityFollowListState>();
        QTRY_VERIFY(!state->loading());
        QVERIFY(w.click(QStringLiteral("followPill_3")));
        QTRY_VERIFY(w.withText(QStringLiteral("操作失败，请重试")));
        QTRY_VERIFY(!state->isBusy(3));
        QVERIFY(state->rows()->rows().at(0).following);
        QVERIFY(world.haptics.events.isEmpty() || !world.haptics.events.contains(QStringLiteral("selection")));
    }

    void aRowOpensItsProfile()
    {
        CommunityWorld world;
        world.api().replyEnvelope("GET", kFollowing, rows());
        CommunityWindow w(page(QString()));
        auto *state = w.state<CommunityFollowListState>();
        QTRY_VERIFY(!state->loading());
        const int depth = int(world.router.stack().size());
        // The own row does not react.
        QVERIFY(w.click(QStringLiteral("followRow_10001")));
        w.settle();
        QCOMPARE(int(world.router.stack().size()), depth);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = w.named(QStringLiteral("followRow_4"))));
        // The point is given in the row's own coordinates and mapped to the scene, where the click
        // is sent. The route checked next shows that the tap reached the row and not its pill.
        QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(120, 35)).toPoint());
        QTRY_COMPARE(world.router.stack().last().location, QStringLiteral("/community/user/4"));
    }
};

QTEST_MAIN(TestFollowListScreen)
#include "tst_follow_list_screen.moc"
