#pragma once

#include "design/motion.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <memory>

namespace bm {

class Timer;

// The kit's further easing curves (the page curves are in app/motion.h).
namespace curves {
inline constexpr Cubic easeOut{0.0, 0.0, 0.58, 1.0};
inline constexpr Cubic easeInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr Cubic easeOutBack{0.175, 0.885, 0.32, 1.275};
} // namespace curves

// A motion in time: position x(t) and velocity dx(t) for t seconds after its
// start, and whether it has come to rest.
class Simulation
{
public:
    virtual ~Simulation() = default;
    virtual double x(double t) const = 0;
    virtual double dx(double t) const = 0;
    virtual bool isDone(double t) const = 0;
};

// A damped spring pulling from `start` towards `end`, starting with
// `velocity` (units per second). At rest when within 0.001 of the end and
// slower than 0.001 per second.
class SpringSimulation final : public Simulation
{
public:
    SpringSimulation(const SpringDescription &spring, double start, double end, double velocity);

    double x(double t) const override;
    double dx(double t) const override;
    bool isDone(double t) const override;
    double end() const { return m_end; }

    static constexpr double tolerance = 1e-3;

private:
    // The displacement from `end`: critically, over- or under-damped.
    double offset(double t) const;
    double offsetVelocity(double t) const;

    enum Kind { Critical, Over, Under };
    Kind m_kind;
    double m_end;
    double m_r1 = 0, m_r2 = 0; // roots (critical: r1 only; under: r = real part, w)
    double m_c1 = 0, m_c2 = 0;
    double m_w = 0;
};

// Drives a value over time on bm::Clock, so that tests advance it on virtual
// time: a run towards a target over `duration`, a repetition between the
// bounds (optionally back and forth), or a simulation. The value stays within
// the bounds; an unbounded controller has infinite ones. A frame is computed
// every `frameMs` of clock time from the elapsed time, so the value at any
// moment does not depend on how many frames were drawn.
class AnimationController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    static constexpr qint64 frameMs = 16;

    enum Status { Dismissed, Forward, Reverse, Completed };
    Q_ENUM(Status)

    explicit AnimationController(QObject *parent = nullptr);
    AnimationController(double lowerBound, double upperBound, QObject *parent = nullptr);
    ~AnimationController() override;

    static double unbounded() { return std::numeric_limits<double>::infinity(); }

    double value() const { return m_value; }
    // Stops any motion and sets the value (clamped to the bounds).
    void setValue(double value);
    int duration() const { return m_durationMs; }
    // A running repetition picks up the new length at once, from the present
    // value and direction.
    void setDuration(int ms);
    double lowerBound() const { return m_lower; }
    double upperBound() const { return m_upper; }
    bool isAnimating() const { return m_mode != Mode::Idle; }
    Status status() const { return m_status; }

    // Runs from the present value to the upper bound over the remaining
    // part of `duration`.
    Q_INVOKABLE void forward();
    // Sets the value to the lower bound first, then runs forward.
    Q_INVOKABLE void forwardFromStart();
    // Repeats from the present value: lower to upper again and again, or
    // back and forth between them when `reverse` is set; each sweep lasts
    // `duration`.
    Q_INVOKABLE void repeat(bool reverse = false);
    Q_INVOKABLE void stop();
    // Follows `simulation` until it rests (the value clamped to the bounds).
    void animateWith(std::unique_ptr<Simulation> simulation);

    // How often a frame is computed (`frameMs` unless set): endless
    // decorative motion asks for a lower rate.
    qint64 frameInterval() const { return m_frameMs; }
    void setFrameInterval(qint64 ms);

    // Velocity of the running simulation (0 when none), units per second.
    double velocity() const;

Q_SIGNALS:
    void valueChanged();
    void durationChanged();
    void animatingChanged();
    void statusChanged();
    // A run or simulation came to its end by itself (not by stop()).
    void finished();

private:
    enum class Mode { Idle, Run, Repeat, Simulate };

    void begin(Mode mode);
    void tick();
    void apply(double value);
    void setStatus(Status status);
    void finish();
    double elapsedSeconds() const;
    double clamp(double v) const;

    double m_lower = 0;
    double m_upper = 1;
    double m_value = 0;
    int m_durationMs = 0;
    Status m_status = Dismissed;
    Mode m_mode = Mode::Idle;
    qint64 m_startMs = 0;
    // Run: from m_from to the upper bound over m_runMs.
    double m_from = 0;
    double m_runMs = 0;
    // Repeat: phase offset into the cycle, seconds.
    bool m_reverse = false;
    double m_phase = 0;
    std::unique_ptr<Simulation> m_simulation;
    Timer *m_frames = nullptr;
    qint64 m_frameMs = frameMs;
};

} // namespace bm
