/*
 * Reduces the application's state and its windows' visibility to three states and signals the
 * changes. ApplicationLifecycle is triggered by Qt's application state signal and by window events
 * seen in an event filter; both lead to update(), which works the state out afresh and hands it to
 * setState, where repeats are dropped.
 */
#include "platform/app_lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace bm {

namespace {

// Not owned. The QPointer turns null when the installed object is destroyed, and instance() then
// falls back to the application's lifecycle.
QPointer<AppLifecycle> g_installed;

bool anyWindowShown()
{
    const auto windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        // A minimised window still counts as visible in Qt, hence the second test.
        if (window->isVisible() && window->visibility() != QWindow::Minimized)
            return true;
    }
    return false;
}

} // namespace

AppLifecycle::AppLifecycle(State initial, QObject *parent)
    : QObject(parent)
    , m_state(initial)
{
}

AppLifecycle::~AppLifecycle() = default;

AppLifecycle &AppLifecycle::instance()
{
    if (g_installed)
        return *g_installed;
    static ApplicationLifecycle *app = nullptr;
    if (!app)
        app = new ApplicationLifecycle(QCoreApplication::instance());
    return *app;
}

void AppLifecycle::setInstance(AppLifecycle *lifecycle)
{
    g_installed = lifecycle;
}

AppLifecycle::State AppLifecycle::stateFor(Qt::ApplicationState appState, bool anyShown)
{
    switch (appState) {
    case Qt::ApplicationActive:
        return State::Resumed;
    case Qt::ApplicationInactive:
        return anyShown ? State::Inactive : State::Paused;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        break;
    }
    return State::Paused;
}

void AppLifecycle::setState(State state)
{
    if (state == m_state)
        return;
    // Stored before any signal, so a slot that reads state() sees the new value.
    m_state = state;
    Q_EMIT stateChanged(state);
    switch (state) {
    case State::Resumed:
        Q_EMIT resumed();
        break;
    case State::Inactive:
        Q_EMIT inactive();
        break;
    case State::Paused:
        Q_EMIT paused();
        break;
    }
}

ApplicationLifecycle::ApplicationLifecycle(QObject *parent)
    : AppLifecycle(State::Resumed, parent)
{
    // Without a GUI application there is nothing to follow, and the state stays Resumed.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { update(); });
        qGuiApp->installEventFilter(this);
        update();
    }
}

bool ApplicationLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        // The filter sits on the application and sees the events of other objects too, so
        // non-windows are skipped. It runs before the window handles the event; the queued call
        // reads the visibility once that is over.
        if (watched->isWindowType())
            QMetaObject::invokeMethod(
                this, [this] { update(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The filter just watches; true would keep the event from its window.
    return false;
}

void ApplicationLifecycle::update()
{
    setState(stateFor(QGuiApplication::applicationState(), anyWindowShown()));
}

} // namespace bm

#include "moc_app_lifecycle.cpp"
