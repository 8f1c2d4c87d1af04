#include "platform/web_engine_view_backend.h"

#include "platform/web_engine_runtime.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <stdexcept>

namespace bm {

namespace {

// The view with two helpers: script answers and loading states travel as
// plain signals so C++ can receive them.
constexpr char kViewSource[] = R"(import QtQuick
import QtWebEngine

WebEngineView {
    id: view
    signal scriptFinished(int id, var result)
    signal loadEvent(int status)
    smooth: false
    // Course videos start playing without a click.
    settings.playbackRequiresUserGesture: false
    onLoadingChanged: function(info) { view.loadEvent(info.status) }
    function runScript(id, script) {
        view.runJavaScript(script, function(result) { view.scriptFinished(id, result) })
    }
}
)";

// The one named profile of the app's views: its cookies (a video site's
// sign-in, say) are kept under the app's data folder and shared by every
// page.
constexpr char kProfileSource[] = R"(import QtWebEngine

WebEngineProfile {
    storageName: "brenmoor"
    offTheRecord: false
    persistentCookiesPolicy: WebEngineProfile.ForcePersistentCookies
}
)";

// The profile of `engine`'s views, made with the first of them.
QObject *sharedProfile(QQmlEngine *engine)
{
    const char *key = "_bmWebProfile";
    if (auto *existing = engine->property(key).value<QObject *>())
        return existing;
    QQmlComponent component(engine);
    component.setData(QByteArray(kProfileSource), QUrl());
    QObject *profile = component.create();
    if (!profile)
        throw std::runtime_error(("the web profile cannot be created: " + component.errorString()).toStdString());
    QQmlEngine::setObjectOwnership(profile, QQmlEngine::CppOwnership);
    profile->setParent(engine);
    engine->setProperty(key, QVariant::fromValue(profile));
    return profile;
}

// WebEngineLoadingInfo.LoadStartedStatus; every other status ends a
// navigation (succeeded, failed or stopped).
constexpr int kLoadStarted = 0;

} // namespace

std::unique_ptr<WebViewBackend> WebViewBackend::createDefault()
{
    return std::make_unique<WebEngineViewBackend>();
}

WebEngineViewBackend::WebEngineViewBackend(QObject *parent)
    : WebViewBackend(parent)
{
}

WebEngineViewBackend::~WebEngineViewBackend()
{
    // The owner is going away too: end the view without telling it.
    blockSignals(true);
    release();
}

void WebEngineViewBackend::setUpEnvironment()
{
    if (!WebEngineRuntime::isPrepared())
        throw std::runtime_error("the web engine was not prepared before the application");
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("the web engine needs a GUI application");
    if (WebEngineRuntime::helperProcessPath().isEmpty())
        throw std::runtime_error("the web engine's helper program is missing");
}

QQmlEngine *WebEngineViewBackend::qmlEngineForView()
{
    for (QObject *owner = parent(); owner; owner = owner->parent()) {
        if (QQmlEngine *engine = qmlEngine(owner))
            return engine;
    }
    if (!m_ownEngine)
        m_ownEngine = std::make_unique<QQmlEngine>();
    return m_ownEngine.get();
}

void WebEngineViewBackend::start()
{
    if (m_view)
        return;
    // Also checked here: the environment may have been set up by another
    // kind of view.
    if (!WebEngineRuntime::isPrepared())
        throw std::runtime_error("the web engine was not prepared before the application");
    QQmlEngine *engine = qmlEngineForView();
    QQmlComponent component(engine);
    QObject *profile = sharedProfile(engine);
    component.setData(QByteArray(kViewSource), QUrl());
    QObject *object =
        component.createWithInitialProperties({{QStringLiteral("profile"), QVariant::fromValue(profile)}});
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        throw std::runtime_error(("the web view cannot be created: " + component.errorString()).toStdString());
    }
    // The item belongs to this backend, not to the engine's garbage collector.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    m_view = item;
    connect(item, SIGNAL(urlChanged()), this, SLOT(onViewUrlChanged()));
    connect(item, SIGNAL(loadEvent(int)), this, SLOT(onLoadEvent(int)));
    connect(item, SIGNAL(scriptFinished(int, QVariant)), this, SLOT(onScriptFinished(int, QVariant)));
    Q_EMIT viewChanged();
}

void WebEngineViewBackend::load(const QUrl &url)
{
    if (!m_view)
        throw std::logic_error("the web view is not started");
    m_view->setProperty("url", url);
}

QCoro::Task<QVariant> WebEngineViewBackend::runScript(const QString &script)
{
    if (!m_view)
        co_return QVariant();
    const int id = m_nextScriptId++;
    auto waiter = std::make_shared<VariantWaiter>();
    m_scripts.insert(id, waiter);
    QMetaObject::invokeMethod(m_view, "runScript", Q_ARG(QVariant, id), Q_ARG(QVariant, script));
    VariantWaiterAwaitable awaitable{std::move(waiter)};
    QVariant result = co_await awaitable;
    co_return result;
}

void WebEngineViewBackend::onScriptFinished(int id, const QVariant &result)
{
    // Objects and arrays arrive as script values; keep plain data only.
    QVariant plain = result;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    finishScript(id, plain);
}

void WebEngineViewBackend::finishScript(int id, const QVariant &result)
{
    const auto waiter = m_scripts.take(id);
    if (!waiter)
        return;
    // Resumed from the event loop, never inside the view's signal or this
    // backend's destructor.
    waiter->finish(result);
}

void WebEngineViewBackend::onViewUrlChanged()
{
    if (m_view)
        Q_EMIT urlChanged(m_view->property("url").toUrl().toString());
}

void WebEngineViewBackend::onLoadEvent(int status)
{
    if (status != kLoadStarted)
        Q_EMIT navigationCompleted();
}

void WebEngineViewBackend::release()
{
    const auto ids = m_scripts.keys();
    for (int id : ids)
        finishScript(id, QVariant());
    if (!m_view)
        return;
    QQuickItem *view = m_view;
    m_view = nullptr;
    view->disconnect(this);
    view->setParentItem(nullptr);
    delete view;
    Q_EMIT viewChanged();
}

QQuickItem *WebEngineViewBackend::view() const
{
    return m_view;
}

} // namespace bm

#include "moc_web_engine_view_backend.cpp"
