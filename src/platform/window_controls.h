#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;
class QWindow;

namespace bm {

// The desktop window-management facility: what the app asks of its one
// native window.
class WindowBackend
{
public:
    virtual ~WindowBackend() = default;
    virtual void minimize() = 0;
    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void restore() = 0;
    virtual void close() = 0;
    // Starts a native move of the window by the pointer (the drag area).
    virtual void startDrag() = 0;
    // Starts a native resize from the given edges (frameless border).
    virtual void startResize(Qt::Edges edges) = 0;
};

// Acts on a Qt window.
class QWindowBackend final : public WindowBackend
{
public:
    explicit QWindowBackend(QWindow *window);
    void minimize() override;
    bool isMaximized() const override;
    void maximize() override;
    void restore() override;
    void close() override;
    void startDrag() override;
    void startResize(Qt::Edges edges) override;

private:
    QPointer<QWindow> m_window;
};

// Records the calls and keeps a maximised flag; touches no window.
class RecordingWindowBackend final : public WindowBackend
{
public:
    void minimize() override { calls << QStringLiteral("minimize"); }
    bool isMaximized() const override;
    void maximize() override;
    void restore() override;
    void close() override { calls << QStringLiteral("close"); }
    void startDrag() override { calls << QStringLiteral("startDrag"); }
    void startResize(Qt::Edges edges) override;

    QStringList calls;
    bool maximized = false;
};

// The window frame's handle on the window, for QML and C++ alike. The boot
// points it at the main window; until then (and in tests without a backend)
// every operation does nothing.
class WindowControls : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static WindowControls &instance();
    static WindowControls *create(QQmlEngine *, QJSEngine *);

    void setBackend(std::shared_ptr<WindowBackend> backend) { m_backend = std::move(backend); }
    WindowBackend *backend() const { return m_backend.get(); }

    Q_INVOKABLE void minimize();
    // Asks whether the window is maximised, then restores or maximises it.
    Q_INVOKABLE void toggleMaximized();
    Q_INVOKABLE void close();
    Q_INVOKABLE void startDrag();
    Q_INVOKABLE void startResize(int edges);

private:
    // Not default-constructible from outside (an inherited constructor
    // would be public), so that QML takes the one instance from create().
    WindowControls()
        : QObject(nullptr)
    {
    }
    std::shared_ptr<WindowBackend> m_backend;
};

// The options the window gets at start.
struct WindowOptions {
    static constexpr QSize size{1440, 900};
    static constexpr QSize minimumSize{1100, 700};
    static constexpr const char *title = "Brenmoor";
};

// One display as seen for centring: its available (work) area.
struct ScreenArea {
    QRect geometry;  // the whole display
    QRect available; // its work area
};

// The window's frame centred on the work area of the display that holds
// `cursor`, or of the primary one (`primary`, an index) when none does.
QRect centredWindowRect(const QList<ScreenArea> &screens, int primary, QPoint cursor, QSize size);

// Applies the start options in their order: frameless (our own title bar),
// out of full screen, un-maximised, restored, 1440 x 900, centred on the
// display with the pointer, minimum 1100 x 700, title "Brenmoor".
void applyStartOptions(QWindow *window);

} // namespace bm
