#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace bm {

// Whether the app is in front, visible but not in front, or out of sight.
// Screens that show server counts follow it: they refresh when the app
// comes back (`resumed`). The process-wide instance follows the
// application's state; tests install the double below and drive it.
//
// On the desktop: the window holding the focus is `Resumed`; focus in
// another program is `Inactive`; every window hidden or minimised (or a
// platform that reports the app hidden or suspended) is `Paused`.
class AppLifecycle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("reached through AppLifecycle::instance()")
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class State { Resumed, Inactive, Paused };
    Q_ENUM(State)

    ~AppLifecycle() override;

    State state() const { return m_state; }

    // The process-wide lifecycle: the installed one, else the one that
    // follows the application (made on first use).
    static AppLifecycle &instance();
    // Installs `lifecycle` (not owned); null restores the application's.
    static void setInstance(AppLifecycle *lifecycle);

    // The state for the application's state and its windows: `anyShown`
    // is true while some top-level window is visible and not minimised.
    static State stateFor(Qt::ApplicationState appState, bool anyShown);

Q_SIGNALS:
    // After every change, with the new state; then the one of the three
    // below that names it.
    void stateChanged(bm::AppLifecycle::State state);
    void resumed();
    void inactive();
    void paused();

protected:
    explicit AppLifecycle(State initial, QObject *parent = nullptr);
    // Moves to `state`; nothing is signalled when it is the current one.
    void setState(State state);

private:
    State m_state;
};

// The application's lifecycle: QGuiApplication's state and the visibility
// of its top-level windows.
class ApplicationLifecycle : public AppLifecycle
{
    Q_OBJECT

public:
    explicit ApplicationLifecycle(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
};

// The test double: starts resumed; `moveTo` changes the state as the
// platform would.
class FakeAppLifecycle : public AppLifecycle
{
    Q_OBJECT

public:
    explicit FakeAppLifecycle(State initial = State::Resumed, QObject *parent = nullptr)
        : AppLifecycle(initial, parent)
    {
    }
    void moveTo(State state) { setState(state); }
};

} // namespace bm
