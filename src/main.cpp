#include "main.h"

#include "api/api_client.h"
#include "design/desktop_typography.h"
#include "design/icons.h"
#include "platform/frame_pacer.h"
#include "platform/window_controls.h"
#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "services/notification_service.h"
#include "services/usage_tracker.h"
#include "services/version_check_service.h"
#include "shell/app.h"
#include "shell/routes.h"
#include "shell/shell_sources.h"
#include "utils/storage_util.h"
#include "widgets/bottom_bar_tracker.h"
#include "widgets/ios_helpers.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace bm {

void logStartupStep(const char *step)
{
    qCDebug(lcStartup, "start-up step: %s", step);
}

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Brenmoor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BM_APP_VERSION));
}

namespace {

void exitWithFailure()
{
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

QCoro::Task<void> runBoot(QQmlApplicationEngine &engine)
{
    QString reason;
    try {
        co_await bootstrap(engine);
        co_return;
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        reason = QStringLiteral("未知错误");
    }
    qCritical("BOOT failed: %s", qUtf8Printable(reason));
    // A user who started the app from the desktop sees no console: the
    // failure shows in a small window of its own, and closing it ends the
    // program with 1. The half-made main window stays hidden.
    if (QQuickWindow *window = mainWindow(engine))
        QMetaObject::invokeMethod(window, &QWindow::hide, Qt::QueuedConnection);
    if (!showBootFailure(engine, reason, &exitWithFailure))
        exitWithFailure();
}

// The failure window, written here rather than in the app's QML module:
// the module itself may be what failed to load.
const char kBootFailureQml[] = R"(
import QtQuick
import QtQuick.Window

Window {
    id: root
    required property string reason
    width: 440
    height: 220
    minimumWidth: 360
    minimumHeight: 180
    title: "Brenmoor"
    color: "#FFFFFF"

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Text {
            objectName: "bootFailureTitle"
            text: "澄屿无法启动"
            font.pixelSize: 18
            font.bold: true
            color: "#1F2937"
        }
        Text {
            objectName: "bootFailureReason"
            width: parent.width
            text: "启动时出错：" + root.reason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            font.pixelSize: 14
            color: "#4B5563"
        }
    }

    Rectangle {
        objectName: "bootFailureClose"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 96
        height: 36
        radius: 8
        color: closeArea.pressed ? "#6A4BE0" : "#7C5CFC"

        Text {
            anchors.centerIn: parent
            text: "关闭"
            color: "#FFFFFF"
            font.pixelSize: 14
        }
        MouseArea {
            id: closeArea
            anchors.fill: parent
            onClicked: root.close()
        }
    }
}
)";

// Steps 9 and 10: the main window, with the start options applied; it is
// shown and focused once the event loop runs (the boot does not wait).
QQuickWindow *openMainWindow(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Brenmoor/Boot/Main.qml")));
    QQuickWindow *window = mainWindow(engine);
    if (!window)
        throw std::runtime_error("the main window could not be created");
    applyStartOptions(window);
    FramePacer::attach(window);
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
    auto *router = new AppRouter([] { return StorageUtil::isLoggedIn() && StorageUtil::hasAccessToken(); }, &engine);
    AppRouter::setInstance(router);
    router->go(AppRouter::initialLocation());

    auto *state = new BrenmoorAppState(router, container->settingsProvider(), &UsageTracker::instance(), &engine);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Shell/BrenmoorApp.qml")));
    if (!component.isReady())
        throw std::runtime_error(component.errorString().toStdString());
    QObject *root = component.createWithInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(state)}},
                                                          engine.rootContext());
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        delete root;
        throw std::runtime_error(component.errorString().toStdString());
    }
    item->setParent(window);
    item->setParentItem(window->contentItem());
}

} // namespace

QQuickWindow *showBootFailure(QQmlEngine &engine, const QString &reason, std::function<void()> onDismissed)
{
    QQmlComponent component(&engine);
    component.setData(QByteArray(kBootFailureQml), QUrl(QStringLiteral("qrc:/boot/BootFailure.qml")));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("reason"), reason}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        delete object;
        qCritical("BOOT failure window: %s", qUtf8Printable(component.errorString()));
        return nullptr;
    }
    window->QObject::setParent(&engine);
    // Closed by its button or by the window's own close button alike: the
    // window hides.
    QObject::connect(window, &QWindow::visibleChanged, window,
                     [onDismissed = std::move(onDismissed), done = false](bool visible) mutable {
                         if (visible || done)
                             return;
                         done = true;
                         if (onDismissed)
                             onDismissed();
                     });
    window->setFlag(Qt::Dialog);
    window->show();
    window->requestActivate();
    return window;
}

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
    // Text is drawn from the system's glyph rasteriser at its real size, as
    // other desktop programs draw it (hinted, crisp at small sizes), instead
    // of from signed distance fields. Those suit text that is scaled freely;
    // here they cost, for every face and weight the first page shows, a
    // second copy of the font opened on the render thread and large glyph
    // textures computed there before the first frame (about 75 ms and 7 MiB
    // on the home). Text under a passing scale animation is a little soft
    // until the animation ends.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    // The icon font is registered before any window exists. A font added
    // later tells every window that the font database changed, and each then
    // drops its render thread's fonts and lays out all its text again there
    // before its next frame: a second set of font faces opened (each maps the
    // whole font file again) and the work of the layout done twice.
    Icons::family();
    // 4.
    installUsageLifecycleObserver();
    // 5, 6.
    qDebug("BOOT 1 storage");
    co_await StorageUtil::init();
    logStartupStep("session read");
    // 7.
    ApiClient::init();
    // 8.
    StorageUtil::onAccountChanged = [](const std::optional<QString> &account) {
        UsageTracker::instance().setAccount(account);
    };
    UsageTracker::instance().setAccount(StorageUtil::authenticatedUserId());
    // The shell's sidebar draws outlined icons: a signed-in start registers
    // their font before the window too. The sign-in page has none.
    if (StorageUtil::isLoggedIn() && StorageUtil::hasAccessToken())
        Icons::outlinedFamily();
    // 9, 10.
    QQuickWindow *window = openMainWindow(engine);
    logStartupStep("main window made");
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, window,
                     [] { qCDebug(lcStartup, "font database changed with the window open"); });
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
    logStartupStep("settings read");
    // 13.
    co_await initNativeServices(container, hooks);
    logStartupStep("native services ready");
    // 14.
    attachRoot(engine, window, container);
    logStartupStep("root attached");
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
