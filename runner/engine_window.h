#pragma once

#include <QObject>
#include <QPointer>

#include <QQuickWindow>

namespace bm {

// The app's main window as the runner handles it. The window is the app's
// root QML window; the runner adopts the first Qt Quick window whose native
// window is created, keeps it concealed (fully transparent) until the scene
// graph has swapped its first frame and then makes it opaque, visible and
// active, so that the user never sees an empty frame. It is also the window
// that a second start brings to the front.
class EngineWindow : public QObject
{
    Q_OBJECT
public:
    // Watches for the main window from now on; needs the application object.
    // The window is concealed where the platform needs and allows it.
    explicit EngineWindow(QObject *parent = nullptr);
    EngineWindow(bool conceal, QObject *parent = nullptr);

    // X11 and Windows put a new window on screen before anything is drawn
    // in it and honour window opacity. Wayland shows a surface only with
    // its first frame, and offscreen shows nothing, so there the window is
    // left as it is.
    static bool platformNeedsConcealing();
    ~EngineWindow() override;

    QQuickWindow *window() const { return m_window; }
    bool isRevealed() const { return m_revealed; }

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

    const bool m_conceal;
    QPointer<QQuickWindow> m_window;
    bool m_revealed = false;
};

} // namespace bm
