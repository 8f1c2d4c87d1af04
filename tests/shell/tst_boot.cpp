// The boot in its order with its prints, the window it opens, the reminder
// step's guard, and the root app's route reporting and theme.
#include "api/transfer_count.h"
#include "design/theme.h"
#include "main.h"
#include "platform/token_vault.h"
#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "services/notification_service.h"
#include "services/usage_tracker.h"
#include "shell/app.h"
#include "shell/routes.h"
#include "shell/shell_sources.h"
#include "support/fake_clock.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <stdexcept>

namespace {

// A message together with the state of the store at the moment it was printed. This lets a test
// prove that a print came before the store was opened, which the text alone cannot show.
struct Logged {
    QString text;
    bool storageReady;
};
QList<Logged> g_log;
QtMessageHandler g_previous = nullptr;

// Every message is passed on to the earlier handler, so the test's normal output is not swallowed.
void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log.append({message, bm::StorageUtil::isReady()});
    if (g_previous)
        g_previous(type, context, message);
}

// Matches by prefix and returns the first hit. Position 0 is a valid result, so callers compare
// with >= 0 or -1.
qsizetype indexOf(const QString &text)
{
    for (qsizetype i = 0; i < g_log.size(); ++i) {
        if (g_log.at(i).text.startsWith(text))
            return i;
    }
    return -1;
}

// A signed-in session as a later start finds it.
void storeSession(bm::test::TempPrefs &prefs, bm::MemoryTokenVault &vault)
{
    // The prefs carry the signed-in flag and the account, the vault carries the token. The 7 comes
    // back in the boot test as the tracker's account "7".
    prefs.reopenWith(R"({"is_logged_in": true, "user_id": 7})");
    bm::test::waitFor(vault.write(bm::StorageUtil::kAccessTokenKey, QStringLiteral("token")));
}

} // namespace

// Qt Test runs the slots in the order they are declared, and the first boot test depends on that.
// Tracker, vault, router and store are process-wide, so a test that boots the app must hand them
// back through closeDown().
class TestBoot : public QObject
{
    Q_OBJECT

    // Closes the window, lets its items and the tracker's writes finish and
    // puts the process-wide services back.
    static void closeDown(QQmlApplicationEngine &engine, bm::UsageTracker &tracker)
    {
        // The shell's first loads go to a closed local port: let them fail
        // and unwind before the process ends.
        QTRY_COMPARE(bm::transfersInFlight(), 0);
        // The window goes while tracker, vault and router are still installed, because its items
        // may use them as they are torn down. The deferred deletions follow for the same reason.
        delete bm::mainWindow(engine);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The tracker is a local of the calling test, so its writes must finish before that test
        // returns and destroys it.
        bm::test::waitFor(tracker.whenWritten());
        // From here on the global pointers are cleared, since the tracker and vault they name are
        // about to leave the caller's scope.
        bm::UsageTracker::setInstance(nullptr);
        bm::TokenVault::setInstance(nullptr);
        bm::StorageUtil::onAccountChanged = {};
        bm::AppRouter::setInstance(nullptr);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps a BM_START value from the caller's environment out of the boots under test.
        qunsetenv("BM_START");
        g_previous = qInstallMessageHandler(record);
    }
    void cleanupTestCase()
    {
        QTRY_COMPARE(bm::transfersInFlight(), 0);
        qInstallMessageHandler(g_previous);
    }

    // First, while the session store has never been opened in this process.
    void bootsInOrderAndAttachesTheRoot()
    {
        bm::test::FakeClock clock;
        bm::test::TempPrefs prefs;
        bm::MemoryTokenVault vault;
        bm::TokenVault::setInstance(&vault);
        storeSession(prefs, vault);
        bm::UsageTracker tracker;
        bm::UsageTracker::setInstance(&tracker);
        tracker.start();
        QStringList hooks;
        // The observer holds a reference to the local list, so it is removed again before the test
        // ends.
        bm::NotificationService::instance().hookObserver = [&](const QString &hook) { hooks << hook; };

        // Drops messages from the setup, so that indexOf() finds only what this boot prints.
        g_log.clear();
        QQmlApplicationEngine engine;
        bm::test::waitFor(bm::bootstrap(engine));

        const qsizetype storage = indexOf(QStringLiteral("BOOT 1 storage"));
        QVERIFY(storage >= 0);
        // Checks the flag recorded with the message, not the present state: by now the store is
        // open.
        QVERIFY2(!g_log.at(storage).storageReady, "the store was open before the print");
        QCOMPARE(indexOf(QStringLiteral("BOOT scheduler failed")), -1);
        // Both old schedules are cancelled before either new one is made; the order matters as
        // much as the set. It is the same list as the "both on" row of reminderSync_data().
        QCOMPARE(hooks,
                 (QStringList{"cancelTaskReminders", "cancelDailySummary", "scheduleTaskReminders",
                              "scheduleDailySummary"}));

        // Step 8 told the tracker the account; the root reported the route.
        QCOMPARE(tracker.account(), std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(tracker.module(), QStringLiteral("home"));

        QQuickWindow *window = bm::mainWindow(engine);
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(1440, 900));
        QCOMPARE(window->minimumSize(), QSize(1100, 700));
        QCOMPARE(window->title(), QStringLiteral("Brenmoor"));
        QVERIFY(window->flags() & Qt::FramelessWindowHint);
        QVERIFY(!window->isVisible()); // shown once the event loop runs
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->contentItem()->childItems().size() > 0, true);
        QCOMPARE(bm::AppRouter::instance()->location(), QStringLiteral("/home"));
        QCOMPARE(bm::AppRouter::instance()->stack().last().shell, true);
        // One container, the shell reading its holders.
        QVERIFY(bm::ProviderContainer::instance());
        // The shell must read from the same container the boot installed, or the two would hold
        // separate state.
        QCOMPARE(bm::ShellSources::instance().container(), bm::ProviderContainer::instance());

        bm::NotificationService::instance().hookObserver = {};
        closeDown(engine, tracker);
    }

    void failingReminderStepIsPrintedAndTheBootGoesOn()
    {
        bm::test::FakeClock clock;
        bm::test::TempPrefs prefs;
        bm::MemoryTokenVault vault;
        bm::TokenVault::setInstance(&vault);
        bm::UsageTracker tracker;
        bm::UsageTracker::setInstance(&tracker);

        g_log.clear();
        QQmlApplicationEngine engine;
        bm::BootHooks hooks;
        // The co_return is never reached, but it makes the lambda a coroutine. The exception is
        // therefore stored in the task and thrown where the boot awaits it, not at the call
        // itself.
        hooks.reminderSync = [](bool, bool, bool) -> QCoro::Task<void> {
            throw std::runtime_error("no scheduler");
            co_return;
        };
        bm::test::waitFor(bm::bootstrap(engine, hooks));
        QVERIFY(indexOf(QStringLiteral("BOOT scheduler failed: no scheduler")) >= 0);
        // Signed out: the first location lands on the sign-in page.
        QCOMPARE(bm::AppRouter::instance()->location(), QStringLiteral("/login"));
        QVERIFY(bm::mainWindow(engine)->contentItem()->childItems().size() > 0);
        closeDown(engine, tracker);
    }

    void reminderSync_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("task");
        QTest::addColumn<QStringList>("hooks");
        // Cancelling does not depend on the settings or on the sign-in, so reminders from an
        // earlier session are cleared even when nothing is scheduled afterwards.
        const QStringList always{"cancelTaskReminders", "cancelDailySummary"};
        // Both settings are on, yet nothing is scheduled: being signed out overrides them.
        QTest::newRow("signed out") << true << false << true << always;
        QTest::newRow("both on") << true << true << true
                                 << always + QStringList{"scheduleTaskReminders", "scheduleDailySummary"};
        QTest::newRow("task only") << false << true << true << always + QStringList{"scheduleTaskReminders"};
        QTest::newRow("daily only") << true << true << false << always + QStringList{"scheduleDailySummary"};
    }
    void reminderSync()
    {
        QFETCH(bool, daily);
        QFETCH(bool, signedIn);
        QFETCH(bool, task);
        QFETCH(QStringList, hooks);
        QStringList called;
        bm::NotificationService::instance().hookObserver = [&](const QString &hook) { called << hook; };
        bm::test::waitFor(bm::ReminderScheduler::sync(daily, signedIn, task));
        // Cleared before the comparison, because a failing QCOMPARE returns at once and would
        // leave the observer pointing at a dead list.
        bm::NotificationService::instance().hookObserver = {};
        QCOMPARE(called, hooks);
    }

    void lifecycleReportsForegroundOnlyWhenActive()
    {
        QList<bool> reported;
        const auto connection = bm::installUsageLifecycleObserver([&](bool foreground) { reported << foreground; });
        QCOMPARE(reported.size(), 1); // the current state, at once
        reported.clear();
        // Emits the application's signal by name for each state, so no real window has to be
        // activated or hidden.
        for (auto state : {Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationActive, Qt::ApplicationHidden,
                           Qt::ApplicationSuspended})
            QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, state));
        QObject::disconnect(connection);
        // Only Active counts as foreground. Hidden followed by Suspended gives false twice, so
        // repeated values are passed on and not merged.
        QCOMPARE(reported, (QList<bool>{true, false, true, false, false}));
    }

    void rootReportsEveryRouteChange()
    {
        bm::test::FakeClock clock;
        bm::UsageTracker tracker;
        bm::AppRouter router([] { return true; });
        router.go(QStringLiteral("/home"));
        // The router already stands at /home when the app state is created, so the next check
        // shows that the current route is reported on construction, not just later changes.
        bm::BrenmoorAppState app(&router, nullptr, &tracker);
        QCOMPARE(tracker.module(), QStringLiteral("home"));
        router.pushPage(QStringLiteral("/settings"));
        QCOMPARE(tracker.module(), QStringLiteral("account"));
        router.pop();
        // Going back is reported too: the module returns to that of the page uncovered by the pop.
        QCOMPARE(tracker.module(), QStringLiteral("home"));
        router.go(QStringLiteral("/nowhere"));
        QCOMPARE(tracker.module(), QStringLiteral("other")); // "/unknown"
    }

    void themeFollowsTheSettings()
    {
        bm::test::FakeClock clock;
        bm::test::TempPrefs prefs;
        bm::SettingsNotifier settings;
        bm::test::waitFor(settings.init());
        // Built without router and tracker, which leaves the settings as its only source.
        bm::BrenmoorAppState app(nullptr, &settings, nullptr);
        bm::test::waitFor(settings.setThemeColor(0xFF22AA66));
        // The number is ARGB with full alpha, and fromRgba keeps the alpha byte. The scheme's
        // secondary colour must follow the same choice.
        QCOMPARE(bm::Theme::instance()->primary(), QColor::fromRgba(0xFF22AA66));
        QCOMPARE(bm::Theme::instance()->scheme().value("secondary").value<QColor>(), QColor::fromRgba(0xFF22AA66));
        bm::test::waitFor(settings.setDarkMode(true));
        QVERIFY(bm::Theme::instance()->dark());
        clock.advance(1000);
        bm::test::waitFor(settings.setDarkMode(false));
        QVERIFY(!bm::Theme::instance()->dark());
    }

    // A failed start shows its reason in a small window; its button closes
    // it, and that ends the program (the callback).
    void failedStartIsShownInAWindow()
    {
        QQmlEngine engine;
        int dismissed = 0;
        QQuickWindow *window = bm::showBootFailure(engine, QStringLiteral("the main window could not be created"),
                                                   [&dismissed] { ++dismissed; });
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("Brenmoor"));
        auto *title = window->findChild<QQuickItem *>(QStringLiteral("bootFailureTitle"));
        auto *reason = window->findChild<QQuickItem *>(QStringLiteral("bootFailureReason"));
        auto *close = window->findChild<QQuickItem *>(QStringLiteral("bootFailureClose"));
        QVERIFY(title && reason && close);
        QCOMPARE(title->property("text").toString(), QStringLiteral("澄屿无法启动"));
        QCOMPARE(reason->property("text").toString(),
                 QStringLiteral("启动时出错：the main window could not be created"));
        // Showing the window must not call the callback by itself; only closing it may.
        QCOMPARE(dismissed, 0);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // mouseClick expects window coordinates, so the button's own centre is mapped to the scene
        // first.
        const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(dismissed, 1);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(TestBoot)
#include "tst_boot.moc"
