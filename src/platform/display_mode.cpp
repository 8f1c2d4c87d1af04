/*
 * Switches one window between full screen and its earlier state, or writes the requests down as
 * text when a recording object is installed. The desktop side remembers the window and its
 * visibility on entering and uses them up on leaving. Repeating a request for the state it is
 * already in therefore changes nothing.
 */
#include "platform/display_mode.h"

#include <QGuiApplication>

namespace bm {

namespace {

DisplayModeRequests *g_requests = nullptr;

QWindow *appWindow()
{
    // No window has the focus while another application is active, hence the search for a visible
    // one.
    if (QWindow *focus = QGuiApplication::focusWindow())
        return focus;
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    for (QWindow *w : windows) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

DisplayModeRequests &DisplayModeRequests::instance()
{
    static DesktopDisplayMode desktop;
    return g_requests ? *g_requests : desktop;
}

void DisplayModeRequests::setInstance(DisplayModeRequests *requests)
{
    g_requests = requests;
}

void DesktopDisplayMode::setSystemUiMode(SystemUiMode mode)
{
    if (mode == SystemUiMode::ImmersiveSticky) {
        // A second immersive request must not save again: it would store FullScreen as the earlier
        // state, and leaving would then keep the window full screen.
        if (m_full)
            return;
        QWindow *window = appWindow();
        if (!window)
            return;
        m_window = window;
        m_before = window->visibility();
        m_full = true;
        window->showFullScreen();
        return;
    }
    if (!m_full)
        return;
    m_full = false;
    // The QPointer is null if the window was destroyed meanwhile; m_full is already false, so a
    // later request can start afresh.
    if (!m_window)
        return;
    switch (m_before) {
    case QWindow::Maximized:
        m_window->showMaximized();
        break;
    case QWindow::FullScreen:
        break;
    default:
        m_window->showNormal();
        break;
    }
    m_window.clear();
}

void RecordingDisplayMode::setPreferredOrientations(const QList<Orientation> &orientations)
{
    QStringList names;
    for (Orientation o : orientations) {
        switch (o) {
        case Orientation::PortraitUp:
            names << QStringLiteral("portraitUp");
            break;
        case Orientation::LandscapeLeft:
            names << QStringLiteral("landscapeLeft");
            break;
        case Orientation::LandscapeRight:
            names << QStringLiteral("landscapeRight");
            break;
        }
    }
    // An empty list still adds one (empty) entry, so entries match calls one to one.
    requests << names.join(QLatin1Char(','));
}

void RecordingDisplayMode::setSystemUiMode(SystemUiMode mode)
{
    requests << (mode == SystemUiMode::ImmersiveSticky ? QStringLiteral("immersiveSticky")
                                                       : QStringLiteral("edgeToEdge"));
}

} // namespace bm
