#pragma once

#include <QObject>

#include <optional>

namespace bm {

class Timer;

// An animation value from 0 to 1 driven by the app's Clock, so timed views
// run on virtual time in tests. It runs forward once, forward over and over,
// or forward and back without end; the value follows the clock's monotonic
// time, sampled every frame.
class DemoAnimation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY animatingChanged)

public:
    static constexpr int kFrameMs = 16;

    DemoAnimation(qint64 durationMs, QObject *parent = nullptr);

    double value() const { return m_value; }
    bool isAnimating() const { return m_mode != Mode::Idle; }
    qint64 durationMs() const { return m_durationMs; }

    // Runs to 1 from `from` (or from where the value stands); emits
    // completed() on arrival.
    void forward(std::optional<double> from = std::nullopt);
    // Runs from 0 to 1 over and over, starting where the value stands.
    void repeat();
    // Runs forward and back without end, starting from where the value
    // stands (forward unless it is coming back from 1).
    void repeatReverse();
    // During repeatReverse(): goes on until the value is back at 0 at the
    // end of a backward pass and stops there. repeatReverse() cancels it.
    void stopAtStart();
    bool isStoppingAtStart() const { return m_stopAtU.has_value(); }
    // Stops where the value stands.
    void stop();
    // Stops and sets the value.
    void reset(double value = 0);

Q_SIGNALS:
    void valueChanged();
    void animatingChanged();
    // forward() arrived at 1.
    void completed();
    // stopAtStart() came to rest at 0.
    void stoppedAtStart();

private:
    enum class Mode { Idle, Forward, Repeat, RepeatReverse };

    // Position along the forward-and-back cycle: [0, 1) forward, [1, 2) back.
    double cyclePosition() const;
    void begin(Mode mode, double startPosition);
    void tick();
    void setValue(double value);
    void setMode(Mode mode);

    qint64 m_durationMs;
    Timer *m_timer;
    Mode m_mode = Mode::Idle;
    double m_value = 0;
    bool m_forwardPass = true; // direction of the last pass
    qint64 m_anchorMs = 0;     // monotonic time of m_anchorPosition
    double m_anchorPosition = 0;
    std::optional<double> m_stopAtU;
};

} // namespace bm
