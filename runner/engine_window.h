#pragma once

#include <QObject>
#include <QPointer>

#include <QQuickWindow>

namespace bm {

class Timer;

// The app's main window as the runner handles it. The window is the app's
// root QML window; the runner adopts the first Qt Quick window whose native
// window is created, keeps it concealed (fully transparent) until the scene
// graph has swapped its first frame and then makes it opaque, visible and
// active, so that the user never sees an empty frame. When no first frame
// arrives within kFirstFrameTimeoutMs (a scene graph that cannot draw), the
// window is shown all the same and the reason logged: a hidden window would
// hold the single-instance guard, and every later start would only
// "activate" a window the user can never see. It is also the window that a
// second start brings to the front.
class EngineWindow : public QObject
{
    Q_OBJECT
public:
    // Watches for the main window from now on; needs the application object.
    // The window is concealed where the platform needs and allows it.
    explicit EngineWindow(QObject *parent = nullptr);
    EngineWindow(bool conceal, QObject *parent = nullptr);

    // How long the window waits for its first frame before it is shown
    // without one (on bm::Clock).
    static constexpr qint64 kFirstFrameTimeoutMs = 4000;

    // X11 and Windows put a new window on screen before anything is drawn
    // in it and honour window opacity. Wayland shows a surface only with
    // its first frame, and offscreen shows nothing, so there the window is
    // left as it is.
    static bool platformNeedsConcealing();
    ~EngineWindow() override;

    QQuickWindow *window() const { return m_window; }
    bool isRevealed() const { return m_revealed; }
    // Shown because the first frame did not come in time.
    bool revealedWithoutFrame() const { return m_withoutFrame; }

    // Brings the main window to the front: restores it when minimised (else
    // shows it), raises it and asks for activation. False when there is no
    // main window yet; then nothing happens.
    bool activate();

Q_SIGNALS:
    // The first frame was drawn and the window made visible to the user.
    void revealed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adopt(QQuickWindow *window);
    void reveal();
    void firstFrameTimedOut();

    const bool m_conceal;
    QPointer<QQuickWindow> m_window;
    bool m_revealed = false;
    bool m_withoutFrame = false;
    Timer *m_firstFrameTimer = nullptr;
};

} // namespace bm
