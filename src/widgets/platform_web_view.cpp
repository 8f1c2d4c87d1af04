/*
 * Shows web pages through a backend that the controller owns, and places the backend's view inside
 * a QML item. The controller relays the backend's URL, navigation and view signals; initialize
 * sets up the shared environment if needed, starts the view and records the outcome in two flags.
 * Loading and scripts run as coroutines: a refused address or a failed load reaches the awaiting
 * caller, while script errors are swallowed. The surface follows the controller it is given,
 * taking in its view and keeping it at its own size.
 */
#include "widgets/platform_web_view.h"

#include "platform/desktop_services.h"
#include "platform/web_view_backend.h"

#include <QDebug>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace bm {

namespace {

// Set once per process when the engine's environment is up; a failed set-up
// leaves it false so that the next controller tries again.
bool g_environmentReady = false;

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return QStringLiteral("0"); // -0 too
    // Whole numbers below 1e21 print without exponent, as scripts print them.
    if (value == std::trunc(value) && std::abs(value) < 1e21)
        return QString::number(value, 'f', 0);
    // Fractions, and whole numbers from 1e21 up, get the fewest digits that read back as the same
    // double, so 0.1 stays "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

PlatformWebViewController::PlatformWebViewController(QObject *parent)
    : PlatformWebViewController(WebViewBackend::createDefault(), {}, parent)
{
}

PlatformWebViewController::PlatformWebViewController(PageFinished onPageFinished, QObject *parent)
    : PlatformWebViewController(WebViewBackend::createDefault(), std::move(onPageFinished), parent)
{
}

PlatformWebViewController::PlatformWebViewController(std::unique_ptr<WebViewBackend> backend,
                                                     PageFinished onPageFinished, QObject *parent)
    : QObject(parent)
    , m_backend(backend.release())
    , m_onPageFinished(std::move(onPageFinished))
{
    // Ownership passes from the unique_ptr to the QObject tree, so the backend is deleted with
    // this controller. It must not be null, as it is used right away.
    m_backend->setParent(this);
    // The URL is stored before the signal, so a handler that reads currentUrl sees the new one.
    // onNavigationCompleted later reports this stored value.
    connect(m_backend, &WebViewBackend::urlChanged, this, [this](const QString &url) {
        m_currentUrl = url;
        Q_EMIT currentUrlChanged();
    });
    connect(m_backend, &WebViewBackend::navigationCompleted, this, &PlatformWebViewController::onNavigationCompleted);
    connect(m_backend, &WebViewBackend::viewChanged, this, &PlatformWebViewController::viewChanged);
}

PlatformWebViewController::~PlatformWebViewController() = default;

QString PlatformWebViewController::unavailableHint()
{
#ifdef Q_OS_WIN
    return QStringLiteral("WebView2 运行时不可用，请点击右上角图标在浏览器中打开");
#else
    // No WebView2 outside Windows: the hint names no Windows component.
    return QStringLiteral("网页组件不可用，请点击右上角图标在浏览器中打开");
#endif
}

bool PlatformWebViewController::environmentReady()
{
    return g_environmentReady;
}

QQuickItem *PlatformWebViewController::view() const
{
    return m_backend->view();
}

void PlatformWebViewController::onNavigationCompleted()
{
    const QString url = m_currentUrl;
    // Turns null if the callback deletes the controller, so that no signal is emitted on a dead
    // object. The URL is copied beforehand for the same reason.
    const QPointer<PlatformWebViewController> alive(this);
    // A copy: the callback may drop this controller, and itself with it.
    if (const PageFinished callback = m_onPageFinished)
        callback(url);
    if (alive)
        Q_EMIT pageFinished(url);
}

QCoro::Task<void> PlatformWebViewController::initialize()
{
    // Unavailable is final: a failed start is not retried on this view.
    if (m_isInitialized || m_unavailable)
        co_return;
    // There is no co_await in this body, so it has run to its end by the time the caller receives
    // the task.
    try {
        if (!g_environmentReady) {
            m_backend->setUpEnvironment();
            // Set only after the set-up has returned. If start() then throws, the environment
            // still counts as ready, and the next controller goes straight to start().
            g_environmentReady = true;
        }
        m_backend->start();
        m_isInitialized = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << "WEBVIEW unavailable:" << e.what();
        m_unavailable = true;
    } catch (...) {
        qDebug().noquote() << "WEBVIEW unavailable";
        m_unavailable = true;
    }
    // Reached after success and failure alike, so bindings on either flag update.
    Q_EMIT stateChanged();
}

bool PlatformWebViewController::isLoadableUrl(const QUrl &url)
{
    return DesktopServices::isWebUrl(url) || (url.isLocalFile() && !url.toLocalFile().isEmpty());
}

QCoro::Task<void> PlatformWebViewController::loadRequest(QUrl url)
{
    if (m_unavailable)
        co_return;
    // The unavailable test comes first, so a bad address on an unavailable view is ignored, not
    // reported. Otherwise the exception is stored in the task and thrown again where the task is
    // awaited.
    if (!isLoadableUrl(url))
        throw std::invalid_argument("只能打开 http、https 网址或本地文件");
    m_backend->load(url);
}

QCoro::Task<void> PlatformWebViewController::runJavaScript(QString script)
{
    if (m_unavailable)
        co_return;
    // Both the call and the await are inside the try: runScript may throw before it returns a
    // task, and awaiting the task may rethrow its failure.
    try {
        auto task = m_backend->runScript(script);
        co_await task;
    } catch (...) {
        // A failing script is never reported.
    }
}

QCoro::Task<std::optional<QString>> PlatformWebViewController::runJavaScriptReturningResult(QString script)
{
    if (m_unavailable)
        co_return std::nullopt;
    try {
        auto task = m_backend->runScript(script);
        const QVariant value = co_await task;
        // The conversion is static and works on the local value, so no member is read after the
        // await.
        co_return scriptValueText(value);
    } catch (...) {
        co_return std::nullopt;
    }
}

void PlatformWebViewController::dispose()
{
    // Keeps release() away from a backend that did not start.
    if (m_isInitialized)
        m_backend->release();
}

std::optional<QString> PlatformWebViewController::scriptValueText(const QVariant &value)
{
    // No value is kept apart from empty text: an invalid or null variant gives nullopt, while an
    // empty string gives "".
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return std::nullopt;
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QStringList:
        // A JSON document holds an array or an object at its top level, so single values are
        // handled above. A list of 1 and "a" gives [1,"a"].
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        break;
    }
    // Types not listed, such as QUrl, are taken as text if they convert to it; the others count as
    // no value.
    if (value.canConvert<QString>())
        return value.toString();
    return std::nullopt;
}

PlatformWebViewSurface::PlatformWebViewSurface(QQuickItem *parent)
    : QQuickItem(parent)
{
}

PlatformWebViewSurface::~PlatformWebViewSurface()
{
    // The view belongs to the controller and outlives this surface.
    detachView();
}

void PlatformWebViewSurface::setController(PlatformWebViewController *controller)
{
    if (m_controller == controller)
        return;
    // Without this, view changes of the old controller would still call attachView here.
    if (m_controller)
        m_controller->disconnect(this);
    detachView();
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &PlatformWebViewController::viewChanged, this, &PlatformWebViewSurface::attachView);
    // The new controller may have its view already, with no viewChanged to follow, so it is
    // attached now. Without a controller this leaves nothing attached.
    attachView();
    Q_EMIT controllerChanged();
}

void PlatformWebViewSurface::attachView()
{
    QQuickItem *view = m_controller ? m_controller->view() : nullptr;
    if (view == m_view)
        return;
    detachView();
    m_view = view;
    if (!m_view)
        return;
    m_view->setParentItem(this);
    m_view->setPosition(QPointF(0, 0));
    m_view->setSize(size());
}

void PlatformWebViewSurface::detachView()
{
    // Another surface may have taken the view over in the meantime; clearing its parent then would
    // remove it from that surface.
    if (m_view && m_view->parentItem() == this)
        m_view->setParentItem(nullptr);
    m_view = nullptr;
}

void PlatformWebViewSurface::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the size is passed on: a child's position is relative to this item, so a move needs
    // nothing.
    if (m_view)
        m_view->setSize(newGeometry.size());
}

} // namespace bm

#include "moc_platform_web_view.cpp"
