/*
 * Finds the application's first Qt Quick window through an event filter on the application object
 * and brings it on screen once. eventFilter() hands the window to adopt(), which sets its
 * frameSwapped signal against a one-shot timer. Whichever comes first leads to reveal(), and
 * m_revealed makes the later one return without effect. m_window is a QPointer that turns null
 * when the window is destroyed, so the later steps test it first.
 */
#include "engine_window.h"

#include "runner_log.h"
#include "utils/clock.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcRunner, "bm.runner", QtWarningMsg)

namespace bm {

EngineWindow::EngineWindow(QObject *parent)
    : EngineWindow(platformNeedsConcealing(), parent)
{
}

EngineWindow::EngineWindow(bool conceal, QObject *parent)
    : QObject(parent)
    , m_conceal(conceal)
{
    qApp->installEventFilter(this);
}

bool EngineWindow::platformNeedsConcealing()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows");
}

EngineWindow::~EngineWindow()
{
    // qApp is null when the application object was destroyed before this one.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool EngineWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The native window exists but is not yet shown: the moment to make it
    // transparent, before anything of it reaches the screen.
    if (!m_window && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        // Surfaces of other window types fail the cast and leave the filter installed, waiting for
        // the next one.
        if (auto *window = qobject_cast<QQuickWindow *>(watched))
            adopt(window);
    }
    return QObject::eventFilter(watched, event);
}

void EngineWindow::adopt(QQuickWindow *window)
{
    // One window is adopted for good; windows created later no longer pass through the filter.
    qApp->removeEventFilter(this);
    m_window = window;
    if (m_conceal)
        window->setOpacity(0.0);
    // frameSwapped may come from the render thread; this connection runs
    // reveal() on ours.
    connect(window, &QQuickWindow::frameSwapped, this, &EngineWindow::reveal);
    m_firstFrameTimer = Clock::instance().createTimer(this);
    m_firstFrameTimer->setSingleShot(true);
    connect(m_firstFrameTimer, &Timer::timeout, this, &EngineWindow::firstFrameTimedOut);
    m_firstFrameTimer->start(kFirstFrameTimeoutMs);
    qCDebug(lcRunner) << "main window created:" << window->title();
}

void EngineWindow::firstFrameTimedOut()
{
    if (m_revealed || !m_window)
        return;
    qCWarning(lcRunner).nospace() << "no first frame of the main window after " << kFirstFrameTimeoutMs
                                  << " ms (the scene graph may be unable to draw on this display); "
                                     "showing the window without it";
    // Set before reveal(), so that a receiver of revealed() already reads the right value from
    // revealedWithoutFrame().
    m_withoutFrame = true;
    reveal();
}

void EngineWindow::reveal()
{
    if (m_revealed || !m_window)
        return;
    m_revealed = true;
    if (m_firstFrameTimer)
        m_firstFrameTimer->stop();
    // frameSwapped comes with every frame, so the connection would otherwise keep calling in for
    // nothing.
    disconnect(m_window, &QQuickWindow::frameSwapped, this, &EngineWindow::reveal);
    if (m_conceal)
        m_window->setOpacity(1.0);
    m_window->setVisible(true);
    m_window->requestActivate();
    if (!m_withoutFrame)
        qCDebug(lcRunner) << "main window shown after its first frame";
    Q_EMIT revealed();
}

bool EngineWindow::activate()
{
    if (!m_window) {
        qCDebug(lcRunner) << "activation requested before the main window exists";
        return false;
    }
    const Qt::WindowStates states = m_window->windowStates();
    // Clears just the minimised bit: a window both minimised and maximised comes back maximised.
    if (states & Qt::WindowMinimized)
        m_window->setWindowStates(states & ~Qt::WindowMinimized);
    m_window->setVisible(true);
    m_window->raise();
    m_window->requestActivate();
    qCDebug(lcRunner) << "main window activated by another start";
    return true;
}

} // namespace bm
