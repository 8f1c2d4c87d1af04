/*
 * Carries window commands from the title bar to the one backend installed in WindowControls, and
 * gives the window its frame, size and place at start. QWindowBackend passes each command to a Qt
 * window that it watches but does not own, so commands after the window's deletion do nothing.
 * centredWindowRect() is plain arithmetic on a list of displays, which applyStartOptions() fills
 * from Qt's screens.
 */
#include "platform/window_controls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <QWindow>

namespace bm {

QWindowBackend::QWindowBackend(QWindow *window)
    : m_window(window)
{
}

void QWindowBackend::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

bool QWindowBackend::isMaximized() const
{
    // The states are flags, so a window that is both maximised and minimised counts as maximised.
    return m_window && (m_window->windowStates() & Qt::WindowMaximized);
}

void QWindowBackend::maximize()
{
    if (m_window)
        m_window->showMaximized();
}

void QWindowBackend::restore()
{
    if (m_window)
        m_window->showNormal();
}

void QWindowBackend::close()
{
    if (m_window)
        m_window->close();
}

void QWindowBackend::startDrag()
{
    if (m_window)
        m_window->startSystemMove();
}

void QWindowBackend::startResize(Qt::Edges edges)
{
    if (m_window)
        m_window->startSystemResize(edges);
}

bool RecordingWindowBackend::isMaximized() const
{
    // The query is recorded as well, so toggling a normal window leaves "isMaximized", then
    // "maximize".
    const_cast<RecordingWindowBackend *>(this)->calls << QStringLiteral("isMaximized");
    return maximized;
}

void RecordingWindowBackend::maximize()
{
    calls << QStringLiteral("maximize");
    maximized = true;
}

void RecordingWindowBackend::restore()
{
    calls << QStringLiteral("restore");
    maximized = false;
}

void RecordingWindowBackend::startResize(Qt::Edges edges)
{
    // The edges are written as their number: top (1) with left (2) gives "startResize:3".
    calls << QStringLiteral("startResize:%1").arg(int(edges));
}

WindowControls &WindowControls::instance()
{
    static auto *controls = new WindowControls;
    return *controls;
}

WindowControls *WindowControls::create(QQmlEngine *, QJSEngine *)
{
    auto *controls = &instance();
    // Otherwise the QML engine would own the object and delete it, leaving instance() with a
    // dangling reference.
    QQmlEngine::setObjectOwnership(controls, QQmlEngine::CppOwnership);
    return controls;
}

void WindowControls::minimize()
{
    if (m_backend)
        m_backend->minimize();
}

void WindowControls::toggleMaximized()
{
    if (!m_backend)
        return;
    if (m_backend->isMaximized())
        m_backend->restore();
    else
        m_backend->maximize();
}

void WindowControls::close()
{
    if (m_backend)
        m_backend->close();
}

void WindowControls::startDrag()
{
    if (m_backend)
        m_backend->startDrag();
}

void WindowControls::startResize(int edges)
{
    if (m_backend && edges)
        m_backend->startResize(Qt::Edges(edges));
}

QRect centredWindowRect(const QList<ScreenArea> &screens, int primary, QPoint cursor, QSize size)
{
    if (screens.isEmpty())
        return QRect(QPoint(0, 0), size);
    const ScreenArea *chosen = nullptr;
    for (const ScreenArea &screen : screens) {
        // Tested against the whole display, so a pointer over a panel outside the work area still
        // counts.
        if (screen.geometry.contains(cursor)) {
            chosen = &screen;
            break;
        }
    }
    // An index outside the list falls back to the first display.
    if (!chosen)
        chosen = &screens.at(primary >= 0 && primary < screens.size() ? primary : 0);
    const QRect area = chosen->available;
    // A work area of 1920 x 1040 at (0, 40) puts a 1440 x 900 window at (240, 110). A window
    // larger than the area sticks out on both sides.
    const QPoint topLeft(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    return QRect(topLeft, size);
}

void applyStartOptions(QWindow *window)
{
    window->setFlags(window->flags() | Qt::Window | Qt::FramelessWindowHint);
    Qt::WindowStates states = window->windowStates();
    states &= ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized);
    window->setWindowStates(states);
    window->resize(WindowOptions::size);

    QList<ScreenArea> screens;
    int primary = 0;
    const auto all = QGuiApplication::screens();
    for (QScreen *screen : all) {
        // The length before the append is the index this screen is about to get.
        if (screen == QGuiApplication::primaryScreen())
            primary = int(screens.size());
        screens.append({screen->geometry(), screen->availableGeometry()});
    }
    const QRect rect = centredWindowRect(screens, primary, QCursor::pos(), WindowOptions::size);
    window->setPosition(rect.topLeft());

    window->setMinimumSize(WindowOptions::minimumSize);
    window->setTitle(QString::fromLatin1(WindowOptions::title));
}

} // namespace bm

#include "moc_window_controls.cpp"
