#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWindow>

namespace bm {

// What a page asks of the display for a full view: preferred orientations
// and the system UI mode. A phone turns and hides its bars; the desktop
// turns the app's window full screen for the immersive mode and back for
// edge-to-edge.
class DisplayModeRequests
{
public:
    enum class Orientation { PortraitUp, LandscapeLeft, LandscapeRight };
    enum class SystemUiMode { ImmersiveSticky, EdgeToEdge };

    virtual ~DisplayModeRequests() = default;
    virtual void setPreferredOrientations(const QList<Orientation> &orientations) = 0;
    virtual void setSystemUiMode(SystemUiMode mode) = 0;

    static DisplayModeRequests &instance();
    // Installs `requests`; null restores the desktop implementation.
    static void setInstance(DisplayModeRequests *requests);
};

// The desktop: orientations mean nothing; the immersive mode shows the
// app's window full screen and edge-to-edge restores how it was shown.
class DesktopDisplayMode final : public DisplayModeRequests
{
public:
    void setPreferredOrientations(const QList<Orientation> &) override { }
    void setSystemUiMode(SystemUiMode mode) override;

private:
    QPointer<QWindow> m_window;
    QWindow::Visibility m_before = QWindow::Windowed;
    bool m_full = false;
};

// Records each request ("landscapeLeft,landscapeRight", "immersiveSticky",
// "portraitUp", "edgeToEdge").
class RecordingDisplayMode final : public DisplayModeRequests
{
public:
    void setPreferredOrientations(const QList<Orientation> &orientations) override;
    void setSystemUiMode(SystemUiMode mode) override;

    QStringList requests;
};

} // namespace bm
