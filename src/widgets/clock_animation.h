#pragma once

#include "design/motion.h"

#include <QObject>

#include <functional>

namespace bm {

class Timer;

// Moves a value from where it is to a target over a duration along a
// curve, frame by frame on bm::Clock (so tests run it on virtual time).
// Starting a new run or stop() ends the running one without calling its
// completion.
class ClockAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kFrameMs = 16;

    explicit ClockAnimation(QObject *parent = nullptr);

    // `apply` receives every new value; `done` runs once the target is
    // reached (not when the run is stopped). A zero duration applies the
    // target at once.
    void run(double from, double to, qint64 durationMs, Cubic curve, std::function<void(double)> apply,
             std::function<void()> done = {});
    void stop();
    bool isRunning() const { return m_running; }

private:
    void frame();

    Timer *m_timer = nullptr;
    bool m_running = false;
    double m_from = 0;
    double m_to = 0;
    qint64 m_startMs = 0;
    qint64 m_durationMs = 0;
    Cubic m_curve{0, 0, 1, 1};
    std::function<void(double)> m_apply;
    std::function<void()> m_done;
};

} // namespace bm
