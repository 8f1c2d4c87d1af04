#pragma once

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QWindow;

namespace bm {

class Timer;
class DecorativeMotion;

// The shared clock of endless decorative motion (drifting backgrounds,
// turning rings, glows, shimmers). It ticks on bm::Clock at a low rate of its
// own, and only while at least one motion runs, so that a screen left alone
// draws a few frames a second instead of one per display refresh, and none
// while nothing decorative is shown. Slow motions (drifts and breaths whose
// periods last seconds) step on a slower tick still, which falls on every
// fourth quick tick while quick motions run, so that the two draw together.
//
// The slow motions (and the quick ones marked ambient) are the page's
// ambience: when no one has used the app for a while (no key, button,
// wheel, touch or pointer movement from the window system, no window
// activated), they come to rest where they stand and go on from there at
// the next input, so that a window left alone draws nothing. Other quick
// motions (spinners, shimmers, typing dots) show work going on and keep
// running.
class DecorativeClock final : public QObject
{
    Q_OBJECT
public:
    // About 15 frames a second.
    static constexpr qint64 kFrameMs = 66;
    // About 4 frames a second, for slow motions.
    static constexpr qint64 kSlowFrameMs = 4 * kFrameMs;
    // Ticking time without input after which the ambience rests. Short on
    // purpose: with a software GL driver every frame redraws the whole
    // window (about 10 ms of CPU for an empty one, three times that for a
    // page), so even a few frames a second cost a tenth of a core; a page
    // read without touching it settles within seconds.
    static constexpr qint64 kRestAfterMs = 6000;

    static DecorativeClock &instance();

    // Whether the clock's timer runs (some motion is active).
    bool isTicking() const;
    int activeCount() const { return int(m_active.size()); }
    // The timer's interval while it ticks: the quick one while a quick
    // motion runs, else the slow one.
    qint64 interval() const { return m_interval; }
    // Every motion checks its conditions again (after a change of the
    // reduce-motion setting).
    void synchroniseAll();
    // Whether the slow motions rest for want of input.
    bool isResting() const { return m_resting; }
    // Ambience that steps on a clock of its own (the breathing scale) and
    // rests with the slow motions: while `on`, the clock keeps counting the
    // time without input for it.
    void holdAmbience(const QObject *holder, bool on);

Q_SIGNALS:
    void restingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DecorativeMotion;
    DecorativeClock() = default;
    void add(DecorativeMotion *motion);
    void remove(DecorativeMotion *motion);
    void setActive(DecorativeMotion *motion, bool active);
    // Starts, stops or re-times the timer for the motions that run.
    void schedule();
    void tick();
    // Input from the user: the away time starts again, a resting ambience
    // goes on.
    void noteInput();

    QList<DecorativeMotion *> m_all;
    QList<DecorativeMotion *> m_active;
    QList<const QObject *> m_holders;
    Timer *m_timer = nullptr;
    qint64 m_interval = 0;
    qint64 m_lastSlowMs = 0;
    // Time without input, counted only while the clock ticks.
    qint64 m_lastTickMs = 0;
    qint64 m_awayMs = 0;
    bool m_resting = false;
    bool m_watchingInput = false;
};

// DecorativeMotion: the time of one endless decorative motion, stepped by the
// decorative clock. It runs only while `running` holds, its `item` is shown
// (a hidden page hides its items), the item's window is shown, not minimised
// and active, the app is in the foreground and motion is not reduced (the
// platform's disable-animations setting, or a test binding); otherwise it
// stands still and later resumes where it stopped. QML binds positions,
// angles and phases to `time` or `phase`. A `slow` motion steps on the
// clock's slow tick: its path and period stay, it is drawn less often; it
// also rests while the clock's ambience does (no input for a while). An
// `ambient` motion rests with the ambience too but keeps its own rate (a
// spinner that shows a state last loaded, not work of the app's).
class DecorativeMotion : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(bool slow READ isSlow WRITE setSlow NOTIFY slowChanged)
    Q_PROPERTY(bool ambient READ isAmbient WRITE setAmbient NOTIFY ambientChanged)
    Q_PROPERTY(double time READ time NOTIFY timeChanged)
    Q_PROPERTY(double phase READ phase NOTIFY timeChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
public:
    explicit DecorativeMotion(QObject *parent = nullptr);
    ~DecorativeMotion() override;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool running() const { return m_running; }
    void setRunning(bool running);
    int period() const { return m_period; }
    void setPeriod(int ms);
    bool isSlow() const { return m_slow; }
    void setSlow(bool slow);
    // Whether the motion rests with the ambience (every slow one does).
    bool isAmbient() const { return m_slow || m_ambient; }
    void setAmbient(bool ambient);

    // Milliseconds of motion so far (only time while active counts).
    double time() const { return m_time; }
    // Where in its period the motion stands, from 0 up to 1.
    double phase() const;
    bool isActive() const { return m_active; }

    // The fraction of a cycle of `periodMs` at `timeMs`, from 0 up to 1.
    Q_INVOKABLE double cycle(double timeMs, double periodMs) const;
    // A motion forth and back, each way lasting `sweepMs` and eased by
    // `easing`: 0 at the start, 1 after one sweep, 0 again after two.
    Q_INVOKABLE double sweep(double timeMs, double sweepMs, const QEasingCurve &easing) const;
    Q_INVOKABLE double sweep(double timeMs, double sweepMs) const { return sweep(timeMs, sweepMs, QEasingCurve()); }

    // Whether decorative motion is reduced for the whole app.
    static bool reduced();

    void classBegin() override { }
    void componentComplete() override;

    // Starts or stops the motion as its conditions allow.
    void synchronise();

Q_SIGNALS:
    void itemChanged();
    void runningChanged();
    void periodChanged();
    void slowChanged();
    void ambientChanged();
    void timeChanged();
    void activeChanged();

private:
    friend class DecorativeClock;
    bool allowed() const;
    void watchWindow(QWindow *window);
    void advance(qint64 nowMs);

    QPointer<QQuickItem> m_item;
    QPointer<QWindow> m_window;
    QList<QMetaObject::Connection> m_windowConnections;
    bool m_built = false;
    bool m_running = true;
    bool m_active = false;
    bool m_slow = false;
    bool m_ambient = false;
    int m_period = 1000;
    double m_time = 0;
    double m_base = 0;
    qint64 m_resumedAt = 0;
};

} // namespace bm
