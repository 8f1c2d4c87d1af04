// The main scaffold's state on virtual time: the drawer's animations, drags
// and requests, navigation with the re-entry counter, the badge refresh and
// sign-out.
#include "platform/haptics.h"
#include "shell/main_scaffold.h"
#include "shell/routes.h"
#include "shell/shell_sources.h"
#include "support/fake_clock.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"
#include "widgets/bottom_bar_tracker.h"
#include "widgets/ios_helpers.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using bm::AppRouter;
using bm::MainScaffoldState;
using bm::ShellSources;
using bm::test::FakeClock;

namespace {
// One animation frame of the drawer.
constexpr qint64 kFrame = 16;

// Each test builds its own World, so no state carries over but the singletons. Members are
// destroyed in reverse order: the spy goes first, then the state, and only then the router and the
// sources that the state holds pointers to. Keep the state declared after both. The router's
// redirect reads signedIn at the time of each navigation, so a test can change the answer midway.
struct World {
    FakeClock clock;
    bm::RecordingHaptics haptics;
    ShellSources sources;
    bool signedIn = true;
    AppRouter router{[this] { return signedIn; }};
    std::unique_ptr<MainScaffoldState> state;
    QSignalSpy fetches{&sources, &ShellSources::profileFetchRequested};

    World()
    {
        // The recorder goes in before the state exists, so no haptic call of the scaffold is
        // missed.
        bm::Haptics::setInstance(&haptics);
        router.go(QStringLiteral("/home"));
        state = std::make_unique<MainScaffoldState>(&router, &sources);
        // The first path only sets the baseline and closes nothing. Any later setPath with another
        // path counts as a route change.
        state->setPath(QStringLiteral("/home"));
    }
    // The haptics instance points at a member of this struct, so it has to be cleared before that
    // member is destroyed.
    ~World() { bm::Haptics::setInstance(nullptr); }

    // Moves the drawer to `value` by a drag from where it is.
    void dragTo(double value) { state->dragUpdate((value - state->drawerValue()) * MainScaffoldState::kDrawerWidth); }
    // 400 ms is longer than the longest animation of 280 ms, so the drawer rests at 1 afterwards.
    // Clearing the spy lets a test count only the fetches made after the opening.
    void openFully()
    {
        state->animateDrawer(1);
        clock.advance(400);
        fetches.clear();
    }
};
} // namespace

class TestMainScaffold : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The value moves on frames only, every 16 ms. 17 frames make 272 ms, just short of the 280,
    // and the 18th at 288 ms lands on exactly 1. The haptic and the fetch come with the call
    // itself, before any time passes.
    void toggleOpensIn280msAndFetchesTheProfile()
    {
        World w;
        w.state->toggleDrawer();
        QCOMPARE(w.haptics.events, QStringList{"light"});
        QCOMPARE(w.fetches.count(), 1);
        w.clock.advance(272);
        QVERIFY(w.state->drawerValue() > 0.9 && w.state->drawerValue() < 1);
        // The drawer already counts as open while its value is still below 1.
        QVERIFY(w.state->drawerOpen());
        w.clock.advance(kFrame); // the first frame past 280 ms
        QCOMPARE(w.state->drawerValue(), 1.0);

        w.state->toggleDrawer();
        QCOMPARE(w.fetches.count(), 1); // closing fetches nothing
        w.clock.advance(288);
        QCOMPARE(w.state->drawerValue(), 0.0);
    }

    void shortCorrectionTakes180ms()
    {
        World w;
        // dragUpdate takes pixels, so the helper multiplies by the drawer's width: at 320 px,
        // going from 0 to 0.96 is a drag of 307.2 px.
        w.dragTo(0.96);
        // The duration is 180 ms plus 100 ms times the distance, which gives a full opening its
        // 280 ms. Here 11 frames make 176 ms, short of 184, and the 12th at 192 ms ends the move.
        w.state->animateDrawer(1); // 0.04 away: round(4) + 180 = 184 ms
        w.clock.advance(176);
        QVERIFY(w.state->drawerValue() < 1);
        w.clock.advance(kFrame);
        QCOMPARE(w.state->drawerValue(), 1.0);
    }

    // Velocity is in px/s, positive to the right. From 113 either way the fling decides the side;
    // below that the position does, and only a value above 0.5 opens. The fetch column tells an
    // opening from a low value, which fetches the profile, from a drawer that was already past
    // half and merely settles.
    void dragEnd_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("settles");
        QTest::addColumn<int>("fetches");
        QTest::newRow("exactly half closes") << 0.5 << 0.0 << 0.0 << 0;
        QTest::newRow("0.51 opens without a fetch") << 0.51 << 0.0 << 1.0 << 0;
        QTest::newRow("0.49 closes") << 0.49 << 0.0 << 0.0 << 0;
        QTest::newRow("fling right opens from 0.2") << 0.2 << 113.0 << 1.0 << 1;
        QTest::newRow("112 px/s is no fling") << 0.2 << 112.0 << 0.0 << 0;
        QTest::newRow("fling left closes from 0.9") << 0.9 << -113.0 << 0.0 << 0;
        QTest::newRow("slow right from 0.9 settles open") << 0.9 << 100.0 << 1.0 << 0;
    }
    void dragEnd()
    {
        QFETCH(double, from);
        QFETCH(double, velocity);
        QFETCH(double, settles);
        QFETCH(int, fetches);
        World w;
        w.dragTo(from);
        // The value went through pixels and back, so it is compared with a tolerance rather than
        // exactly.
        QVERIFY(qAbs(w.state->drawerValue() - from) < 1e-9);
        w.state->dragEnd(velocity);
        w.clock.advance(400);
        QCOMPARE(w.state->drawerValue(), settles);
        QCOMPARE(w.fetches.count(), fetches);
    }

    void dragStopsTheRunningAnimationAndClamps()
    {
        World w;
        w.state->animateDrawer(1);
        // Five frames, 80 ms, leave the opening well under way, with the value high enough that
        // taking 0.1 off does not reach the lower bound.
        w.clock.advance(5 * kFrame);
        const double at = w.state->drawerValue();
        w.state->dragUpdate(-32); // -0.1
        QVERIFY(qAbs(w.state->drawerValue() - (at - 0.1)) < 1e-9);
        w.clock.advance(400);
        QVERIFY(qAbs(w.state->drawerValue() - (at - 0.1)) < 1e-9); // no animation left
        // 1000 px is 3.125 drawer widths, so both drags overshoot and must end exactly on the
        // bounds.
        w.state->dragUpdate(-1000);
        QCOMPARE(w.state->drawerValue(), 0.0);
        w.state->dragUpdate(1000);
        QCOMPARE(w.state->drawerValue(), 1.0);
    }

    // A drawer at 0.3 counts as closed for the toggle, so the tap opens it instead of shutting it.
    void scrimTapBelowHalfOpensFully()
    {
        World w;
        w.dragTo(0.3);
        w.state->toggleDrawer(); // the scrim's tap
        w.clock.advance(400);
        QCOMPARE(w.state->drawerValue(), 1.0);
    }

    // The clock never advances here: with animations disabled the value has to be final when the
    // call returns.
    void animationsDisabledMoveAtOnce()
    {
        World w;
        w.state->setAnimationsDisabled(true);
        w.state->toggleDrawer();
        QCOMPARE(w.state->drawerValue(), 1.0);
        w.state->closeDrawer();
        QCOMPARE(w.state->drawerValue(), 0.0);
    }

    // closeDrawer is quicker than the toggle. 13 frames make 208 ms, still short of 220, and the
    // 14th at 224 ms reaches 0.
    void panelCloseTakes220ms()
    {
        World w;
        w.openFully();
        w.state->closeDrawer();
        w.clock.advance(208);
        QVERIFY(w.state->drawerValue() > 0);
        w.clock.advance(kFrame);
        QCOMPARE(w.state->drawerValue(), 0.0);
        QCOMPARE(w.fetches.count(), 0);
    }

    // The request is a flag in the sources that the state clears once it has served it. Without
    // the clearing, setting it to true again would be no change, and the second request below
    // could not be told from the first.
    void drawerToggleRequestIsServedAfterTheFrame()
    {
        World w;
        w.sources.setDrawerToggle(true);
        QCOMPARE(w.state->drawerValue(), 0.0); // not yet
        FakeClock::settle();
        QVERIFY(!w.sources.drawerToggle());
        w.clock.advance(400);
        QCOMPARE(w.state->drawerValue(), 1.0);

        w.sources.setDrawerToggle(true); // while open: closes
        FakeClock::settle();
        w.clock.advance(400);
        QCOMPARE(w.state->drawerValue(), 0.0);
        QVERIFY(!w.sources.drawerToggle());
    }

    // The close is deferred: setPath itself leaves the value alone, and settling brings it to 0
    // with no time passing on the clock.
    void routeChangeFromElsewhereSnapsShut()
    {
        World w;
        w.openFully();
        w.state->setPath(QStringLiteral("/home")); // same path: nothing
        FakeClock::settle();
        QCOMPARE(w.state->drawerValue(), 1.0);
        w.state->setPath(QStringLiteral("/courses"));
        QCOMPARE(w.state->drawerValue(), 1.0);
        FakeClock::settle(); // after the frame, without animation
        QCOMPARE(w.state->drawerValue(), 0.0);
    }

    // World sets a first path in its constructor, so this test builds its own objects in order to
    // open the drawer before any path is known.
    void firstPathNeverCloses()
    {
        FakeClock clock;
        ShellSources sources;
        AppRouter router([] { return true; });
        MainScaffoldState state(&router, &sources);
        state.animateDrawer(1);
        clock.advance(400);
        state.setPath(QStringLiteral("/home"));
        FakeClock::settle();
        QCOMPARE(state.drawerValue(), 1.0);
    }

    // The router moves only when the closing animation has ended. The route is still the old one
    // at 272 ms, so this close runs the full 280 ms and not the 220 ms of closeDrawer. With the
    // drawer already shut there is nothing to wait for.
    void sidebarNavigationClosesTheDrawerFirst()
    {
        World w;
        w.openFully();
        w.state->sidebarNavigate(QStringLiteral("/community"));
        QCOMPARE(w.router.location(), QStringLiteral("/home"));
        w.clock.advance(272);
        QCOMPARE(w.router.location(), QStringLiteral("/home"));
        w.clock.advance(kFrame);
        QCOMPARE(w.state->drawerValue(), 0.0);
        QCOMPARE(w.router.location(), QStringLiteral("/community"));

        w.state->sidebarNavigate(QStringLiteral("/statistics")); // closed: at once
        QCOMPARE(w.router.location(), QStringLiteral("/statistics"));
    }

    // Only the scaffold's own navigation to this route counts, through sidebarNavigate or navigate
    // alike. The trip to /home in between leaves the counter alone, so two visits give 2. The new
    // count travels as the route's extra and reaches the page as its selectLatestToken argument.
    void reentryCounterCountsTheScaffoldsOwnVisits()
    {
        World w;
        QSignalSpy changes(w.state.get(), &MainScaffoldState::reentryCounterChanged);
        w.state->sidebarNavigate(QStringLiteral("/acheng"));
        w.state->navigate(QStringLiteral("/home"));
        w.state->navigate(QStringLiteral("/acheng"));
        QCOMPARE(w.state->reentryCounter(), 2);
        QCOMPARE(changes.count(), 2);
        const QVariantMap top = w.router.pages().last().toMap();
        QCOMPARE(top.value("args").toMap().value("selectLatestToken").toInt(), 2);
        QCOMPARE(w.router.stack().last().state.extra.toInt(), 2);

        // A plain go carries no extra, so the page gets token 0 and the counter keeps its 2.
        w.router.go(QStringLiteral("/acheng")); // from elsewhere
        QCOMPARE(w.state->reentryCounter(), 2);
        QCOMPARE(w.router.pages().last().toMap().value("args").toMap().value("selectLatestToken").toInt(), 0);
    }

    void composePushesOverTheShell()
    {
        World w;
        w.state->compose();
        QCOMPARE(w.router.location(), QStringLiteral("/community/compose"));
        // A page to pop back to shows that compose pushes; a go would have replaced the stack.
        QVERIFY(w.router.canPop());
    }

    // The first refresh comes a full minute after creation, not at once. Two more minutes bring
    // the count to 3, and the ten minutes after the state is destroyed add none.
    void badgesRefreshEveryMinuteWhileTheScaffoldLives()
    {
        World w;
        QSignalSpy refreshes(&w.sources, &ShellSources::badgesInvalidated);
        w.clock.advance(59'999);
        QCOMPARE(refreshes.count(), 0);
        w.clock.advance(1);
        QCOMPARE(refreshes.count(), 1);
        w.clock.advance(120'000);
        QCOMPARE(refreshes.count(), 3);
        w.state.reset();
        w.clock.advance(600'000);
        QCOMPARE(refreshes.count(), 3);
    }

    // The poll belongs to the sources and runs as long as at least one scaffold lives. Two
    // scaffolds still give one refresh per interval, and destroying the first must not stop it for
    // the second.
    void twoScaffoldsShareOneBadgePoll()
    {
        World w;
        QSignalSpy refreshes(&w.sources, &ShellSources::badgesInvalidated);
        auto second = std::make_unique<MainScaffoldState>(&w.router, &w.sources);
        w.clock.advance(ShellSources::kBadgeRefreshMs);
        QCOMPARE(refreshes.count(), 1);
        w.state.reset();
        QVERIFY(w.sources.badgePolling());
        w.clock.advance(ShellSources::kBadgeRefreshMs);
        QCOMPARE(refreshes.count(), 2);
        second.reset();
        QVERIFY(!w.sources.badgePolling());
        w.clock.advance(10 * ShellSources::kBadgeRefreshMs);
        QCOMPARE(refreshes.count(), 2);
    }

    // The reset is tied to leaving 0, not to each call that opens. Going from 1 to 0.3 and back
    // keeps the count at 1; after a full close the first frame of the next opening makes it 2.
    void panelScrollsBackToTopOnEachOpening()
    {
        World w;
        QCOMPARE(w.state->scrollResets(), 0);
        w.openFully();
        QCOMPARE(w.state->scrollResets(), 1);
        w.dragTo(0.3);
        w.state->animateDrawer(1); // never fully closed: no reset
        w.clock.advance(400);
        QCOMPARE(w.state->scrollResets(), 1);
        w.state->animateDrawer(0);
        w.clock.advance(400);
        w.state->animateDrawer(1);
        w.clock.advance(kFrame);
        QCOMPARE(w.state->scrollResets(), 2);
    }

    // The answer column is the name of the dialog's method, which the test invokes by that name.
    // Cancelling and dismissing must both leave the session as it was.
    void signOut_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("confirmed") << "confirm" << true;
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("dismissed") << "dismiss" << false;
    }
    void signOut()
    {
        QFETCH(QString, answer);
        QFETCH(bool, signedOut);
        bm::test::SessionEnv session;
        session.signIn(7, QStringLiteral("token"), QStringLiteral("refresh"));
        World w;
        // This has to follow World's constructor, whose go needs a signed-in user to reach /home.
        // The flag has no effect until the next navigation, so a cancelled sign-out still stays on
        // /home.
        w.signedIn = false; // what the redirect will see after the sign-out
        QSignalSpy loggedOut(&w.sources, &ShellSources::loggedOut);
        auto *dialogs = bm::DialogStack::instance();
        dialogs->attachPresenter();

        // The task runs up to its question right away, so the dialog is already on the stack on
        // the next line. It ends only after the dialog is answered.
        auto task = w.state->signOutTask();
        QCOMPARE(dialogs->count(), 1);
        QCOMPARE(dialogs->top()->title(), QStringLiteral("退出登录"));
        QCOMPARE(dialogs->top()->message(), QStringLiteral("确定要退出登录吗？"));
        QMetaObject::invokeMethod(dialogs->top(), answer.toLatin1().constData());
        bm::test::waitFor(std::move(task));
        dialogs->detachPresenter();

        QCOMPARE(bm::StorageUtil::authenticatedUserId().has_value(), !signedOut);
        QCOMPARE(loggedOut.count(), signedOut ? 1 : 0);
        QCOMPARE(w.router.location(), signedOut ? QStringLiteral("/login") : QStringLiteral("/home"));
        // The dialog's own light impact, then the sign-out's selection click.
        QCOMPARE(w.haptics.events, signedOut ? (QStringList{"light", "selection"}) : QStringList{"light"});
    }

    // The tracker and the dialog stack are shared instances, so each push here is paired with a
    // pop and the presenter is detached at the end. Full pages leave the count alone, while other
    // modal routes and dialogs raise it until they close.
    void dialogsCountAsModalRoutes()
    {
        auto &tracker = bm::BottomBarTracker::instance();
        bm::BottomBarRouteObserver observer;
        observer.didPush({true, true}); // a full page
        QCOMPARE(tracker.count(), 0);
        observer.didPush({true, false});
        QCOMPARE(tracker.count(), 1);
        observer.didPop({true, false});
        tracker.release(); // never below 0
        QCOMPARE(tracker.count(), 0);

        auto *dialogs = bm::DialogStack::instance();
        observer.observeDialogs(dialogs);
        dialogs->attachPresenter();
        auto asking = bm::IOSDialog::confirm(QStringLiteral("t"), QStringLiteral("m"));
        QCOMPARE(tracker.count(), 1);
        dialogs->top()->cancel();
        bm::test::waitFor(std::move(asking));
        QCOMPARE(tracker.count(), 0);
        dialogs->detachPresenter();
    }
};

QTEST_MAIN(TestMainScaffold)
#include "tst_main_scaffold.moc"
