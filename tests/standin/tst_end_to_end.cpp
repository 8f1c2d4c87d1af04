// The whole app against the stand-in service: the real boot opens the
// sign-in page, the demo account signs in through the page's own state, and
// the shell shows "/home" with that user in the sidebar's footer.
#include "main.h"
#include "platform/token_vault.h"
#include "providers/app_providers.h"
#include "screens/auth/login_screen_state.h"
#include "services/usage_tracker.h"
#include "shell/desktop_sidebar.h"
#include "shell/routes.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace bm;

namespace {

// Screens' state objects hang off their page items; pages are made by
// views, so the search follows the item tree.
template<typename T>
T *findUnder(QQuickItem *item)
{
    if (T *found = item->findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (T *found = findUnder<T>(child))
            return found;
    }
    return nullptr;
}

template<typename T>
T *findInWindow(QQmlApplicationEngine &engine)
{
    QQuickWindow *window = mainWindow(engine);
    return window ? findUnder<T>(window->contentItem()) : nullptr;
}

QStringList alerts()
{
    QStringList out;
    DialogStack *stack = DialogStack::instance();
    for (int i = 0; i < stack->count(); ++i)
        out << stack->at(i)->title() + QLatin1Char('|') + stack->at(i)->message();
    return out;
}

// The app booted against the stand-in, closed down again at the end.
struct RunningApp {
    explicit RunningApp(qint64 accessTtlMs = standin::Store::kDefaultAccessTtlMs)
        : env(accessTtlMs)
    {
        UsageTracker::setInstance(&tracker);
        tracker.start();
        bm::test::waitFor(bootstrap(engine));
    }
    ~RunningApp()
    {
        delete mainWindow(engine);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bm::test::waitFor(tracker.whenWritten());
        UsageTracker::setInstance(nullptr);
        StorageUtil::onAccountChanged = {};
        AppRouter::setInstance(nullptr);
    }

    LoginScreenState *signInPage()
    {
        LoginScreenState *state = nullptr;
        if (!QTest::qWaitFor([&] { return (state = findInWindow<LoginScreenState>(engine)) != nullptr; }, 10000))
            return nullptr;
        return state;
    }

    bm::test::StandInEnv env;
    UsageTracker tracker;
    QQmlApplicationEngine engine;
};

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qunsetenv("BM_START"); }

    void demoAccountReachesTheShell()
    {
        RunningApp app;
        QCOMPARE(AppRouter::instance()->location(), QStringLiteral("/login"));
        LoginScreenState *page = app.signInPage();
        QVERIFY(page);
        page->setPhone(QString::fromLatin1(standin::demo::kStudentPhone));
        page->setPassword(QString::fromLatin1(standin::demo::kStudentPassword));
        QVERIFY(page->canSubmit());
        page->submit();

        QTRY_COMPARE_WITH_TIMEOUT(AppRouter::instance()->location(), QStringLiteral("/home"), 10000);
        QVERIFY(AppRouter::instance()->stack().last().shell);
        QCOMPARE(StorageUtil::authenticatedUserId(),
                 std::optional<QString>(QString::number(standin::demo::kStudentId)));

        DesktopSidebarState *sidebar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sidebar = findInWindow<DesktopSidebarState>(app.engine)) != nullptr, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(sidebar->nameLine().contains(QStringLiteral("林知夏")), 10000);
        // The weekly card reads the stand-in's study minutes.
        QTRY_VERIFY_WITH_TIMEOUT(sidebar->weeklyHours() != QStringLiteral("0.0 小时"), 10000);
        QVERIFY(alerts().isEmpty());
    }

    void wrongPasswordShowsTheServiceMessage()
    {
        RunningApp app;
        LoginScreenState *page = app.signInPage();
        QVERIFY(page);
        page->setPhone(QString::fromLatin1(standin::demo::kStudentPhone));
        page->setPassword(QStringLiteral("not-the-password"));
        page->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!alerts().isEmpty(), 10000);
        const QStringList shown = alerts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("登录失败|")), qPrintable(shown.first()));
        // The service's own Chinese text, not a generic one.
        QVERIFY2(shown.first() != QStringLiteral("登录失败|登录失败，请稍后重试"), qPrintable(shown.first()));
        QCOMPARE(AppRouter::instance()->location(), QStringLiteral("/login"));
        QVERIFY(!StorageUtil::isLoggedIn());
        while (DialogStack::instance()->count() > 0)
            DialogStack::instance()->at(0)->dismiss();
    }

    // An access token that runs out while the shell is shown is refreshed
    // once, and the shell goes on reading.
    void expiredTokenIsRefreshedOnce()
    {
        RunningApp app;
        LoginScreenState *page = app.signInPage();
        QVERIFY(page);
        page->setPhone(QString::fromLatin1(standin::demo::kStudentPhone));
        page->setPassword(QString::fromLatin1(standin::demo::kStudentPassword));
        page->submit();
        QTRY_COMPARE_WITH_TIMEOUT(AppRouter::instance()->location(), QStringLiteral("/home"), 10000);
        DesktopSidebarState *sidebar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sidebar = findInWindow<DesktopSidebarState>(app.engine)) != nullptr, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(sidebar->nameLine().contains(QStringLiteral("林知夏")), 10000);
        QCOMPARE(app.env.countTo(QStringLiteral("/api/auth/refresh-token")), 0);

        // The service's clock moves past the token's lifetime (however long
        // the sign-in took). The weekly card's holder is watched by the shell:
        // invalidated, it reloads at once, meets the expired token, refreshes
        // and repeats.
        const qint64 shiftMs = standin::Store::kDefaultAccessTtlMs + 60000;
        app.env.store().setClock([shiftMs] { return QDateTime::currentMSecsSinceEpoch() + shiftMs; });
        const QString trend = QStringLiteral("/api/statistics/trend");
        const int trendReads = app.env.countTo(trend);
        ProviderContainer::instance()->weeklyTrendProvider()->invalidate();
        QTRY_VERIFY_WITH_TIMEOUT(app.env.countTo(trend) >= trendReads + 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!ProviderContainer::instance()->weeklyTrendProvider()->loading(), 10000);
        QCOMPARE(app.env.countTo(QStringLiteral("/api/auth/refresh-token")), 1);
        QVERIFY(!ProviderContainer::instance()->weeklyTrendProvider()->hasError());
        QVERIFY(sidebar->nameLine().contains(QStringLiteral("林知夏")));
        QVERIFY(StorageUtil::isLoggedIn());
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
