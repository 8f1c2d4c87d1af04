#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <atomic>

class QQuickWindow;

namespace bm {

// How long to wait after a frame that began at `frameStartNs` and reached
// the screen at `nowNs` (both on one monotonic clock), so that frames come
// no faster than `refreshRate` a second (60 when the rate is unknown: zero,
// negative or not a number). No wait for the first frame
// (`frameStartNs` negative) nor when the frame took about a whole interval
// already, as it does wherever the swap waits for the screen: an eighth of
// an interval is left to the swap's own jitter.
qint64 framePacingWaitNs(qint64 frameStartNs, qint64 nowNs, qreal refreshRate);

// Keeps a window's render thread at the screen's rate where swaps return at
// once (a virtual X server, software OpenGL, a driver without vsync). There
// the threaded render loop draws the animations that run on the render
// thread (animators) as fast as it can, and every extra frame costs a
// frame's work. Worse, Qt's scene-graph animation driver starts by stepping
// the animations one refresh interval per frame (it falls back to the wall
// clock only when frames come late), so frames drawn faster than the screen
// also run the motion too fast; at the screen's rate the step and the clock
// agree. Where the swap blocks until the screen takes the frame, the pacer
// never waits. Frames drawn on the GUI thread (the basic render loop) are
// left alone: the GUI thread's own timer paces them.
class FramePacer
{
public:
    explicit FramePacer(qreal refreshRate = 0);

    void setRefreshRate(qreal refreshRate) { m_refreshRate.store(refreshRate, std::memory_order_relaxed); }
    // Called on the render thread right after a frame's swap: waits the rest
    // of the frame's interval when the frame came early.
    void frameSwapped();

    // Paces `window` (once; a second call does nothing) for as long as it
    // lives, following its screen's refresh rate.
    static void attach(QQuickWindow *window);

private:
    QElapsedTimer m_clock;
    qint64 m_frameStart = -1; // render thread only
    std::atomic<qreal> m_refreshRate;
};

} // namespace bm
