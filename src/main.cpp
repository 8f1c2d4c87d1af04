#include "main.h"

#include "api/api_client.h"
#include "shell/app.h"
#include "design/desktop_typography.h"
#include "shell/routes.h"
#include "platform/window_controls.h"
#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "services/notification_service.h"
#include "services/usage_tracker.h"
#include "services/version_check_service.h"
#include "utils/storage_util.h"
#include "widgets/bottom_bar_tracker.h"
#include "widgets/ios_helpers.h"
#include "shell/shell_sources.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <stdexcept>

namespace bm {

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BM_APP_VERSION));
}

namespace {

QCoro::Task<void> runBoot(QQmlApplicationEngine &engine)
{
    try {
        co_await bootstrap(engine);
    } catch (const std::exception &error) {
        qCritical("BOOT failed: %s", error.what());
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    }
}

// Steps 9 and 10: the main window, with the start options applied; it is
// shown and focused once the event loop runs (the boot does not wait).
QQuickWindow *openMainWindow(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Brenmoor/Main.qml")));
    QQuickWindow *window = mainWindow(engine);
    if (!window)
        throw std::runtime_error("the main window could not be created");
    applyStartOptions(window);
    WindowControls::instance().setBackend(std::make_shared<QWindowBackend>(window));
    QPointer<QQuickWindow> ready(window);
    QMetaObject::invokeMethod(
        window,
        [ready] {
            if (!ready)
                return;
            ready->show();
            ready->requestActivate();
        },
        Qt::QueuedConnection);
    return window;
}

// Step 13.
QCoro::Task<void> initNativeServices(ProviderContainer *container, const BootHooks &hooks)
{
    if (hooks.versionCheckInit) {
        co_await hooks.versionCheckInit();
    } else {
        auto fixing = VersionCheckService::init();
        co_await std::move(fixing);
    }
    NotificationService &notifications = NotificationService::instance();
    co_await notifications.init();
    {
        // Not awaited; it cannot fail the boot.
        auto asking = notifications.requestPermission();
        Q_UNUSED(asking)
    }
    co_await PushNotificationService::instance().init();
    SettingsNotifier *settings = container->settingsProvider();
    try {
        auto syncing = hooks.reminderSync
            ? hooks.reminderSync(settings->dailySummary(), StorageUtil::isLoggedIn(), settings->taskReminder())
            : ReminderScheduler::sync(settings->dailySummary(), StorageUtil::isLoggedIn(), settings->taskReminder());
        co_await std::move(syncing);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("BOOT scheduler failed: ") + QString::fromUtf8(error.what());
    }
}

// Step 14: the root app under the window, reading the container's
// holders.
void attachRoot(QQmlApplicationEngine &engine, QQuickWindow *window, ProviderContainer *container)
{
    auto *router = new AppRouter(
        [] { return StorageUtil::isLoggedIn() && StorageUtil::hasAccessToken(); }, &engine);
    AppRouter::setInstance(router);
    router->go(AppRouter::initialLocation());

    auto *state = new FernwickAppState(router, container->settingsProvider(), &UsageTracker::instance(), &engine);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/FernwickApp.qml")));
    if (!component.isReady())
        throw std::runtime_error(component.errorString().toStdString());
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("appState"), QVariant::fromValue(state)}}, engine.rootContext());
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        delete root;
        throw std::runtime_error(component.errorString().toStdString());
    }
    item->setParent(window);
    item->setParentItem(window->contentItem());
}

} // namespace

QQuickWindow *mainWindow(QQmlApplicationEngine &engine)
{
    const auto roots = engine.rootObjects();
    for (QObject *root : roots) {
        if (auto *window = qobject_cast<QQuickWindow *>(root))
            return window;
    }
    return nullptr;
}

QMetaObject::Connection installUsageLifecycleObserver(std::function<void(bool)> report)
{
    if (!report)
        report = [](bool foreground) { UsageTracker::instance().setForeground(foreground); };
    const auto observe = [report](Qt::ApplicationState state) { report(state == Qt::ApplicationActive); };
    auto connection = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, observe);
    observe(QGuiApplication::applicationState());
    return connection;
}

QCoro::Task<void> bootstrap(QQmlApplicationEngine &engine, BootHooks hooks)
{
    // 3: the UI bindings: the desktop fonts at 15 px as the default text.
    DesktopTypography::installApplicationFont();
    QFont font = QGuiApplication::font();
    font.setPixelSize(15);
    QGuiApplication::setFont(font);
    // 4.
    installUsageLifecycleObserver();
    // 5, 6.
    qDebug("BOOT 1 storage");
    co_await StorageUtil::init();
    // 7.
    ApiClient::init();
    // 8.
    StorageUtil::onAccountChanged = [](const std::optional<QString> &account) {
        UsageTracker::instance().setAccount(account);
    };
    UsageTracker::instance().setAccount(StorageUtil::authenticatedUserId());
    // 9, 10.
    QQuickWindow *window = openMainWindow(engine);
    // 11: the one shared state container; the shell reads its holders.
    ProviderContainer *container = ProviderContainer::create();
    ShellSources::instance().bind(container);
    // The root navigator's modal-route observer (dialogs count as modal
    // routes that leave the page visible).
    static const bool observing = [] {
        (new BottomBarRouteObserver)->observeDialogs(DialogStack::instance());
        return true;
    }();
    Q_UNUSED(observing)
    // 12.
    co_await container->settingsProvider()->init();
    // 13.
    co_await initNativeServices(container, hooks);
    // 14.
    attachRoot(engine, window, container);
}

bool appMain(QQmlApplicationEngine &engine, const QStringList &arguments)
{
    Q_UNUSED(arguments)
    UsageTracker::instance().start();
    auto boot = runBoot(engine);
    Q_UNUSED(boot)
    return true;
}

} // namespace bm
