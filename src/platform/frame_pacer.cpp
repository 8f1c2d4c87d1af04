#include "platform/frame_pacer.h"

#include <QLoggingCategory>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace bm {

namespace {

constexpr qint64 kSecondNs = 1'000'000'000;
constexpr qreal kDefaultRefreshRate = 60;

const char kPacerName[] = "framePacer";

// One line per frame drawn (the idle bench counts them):
// QT_LOGGING_RULES=bm.frames.debug=true.
Q_LOGGING_CATEGORY(lcFrames, "bm.frames", QtWarningMsg)

qint64 frameIntervalNs(qreal refreshRate)
{
    if (!(refreshRate >= 1)) // also a NaN
        refreshRate = kDefaultRefreshRate;
    return qint64(std::llround(qreal(kSecondNs) / refreshRate));
}

} // namespace

qint64 framePacingWaitNs(qint64 frameStartNs, qint64 nowNs, qreal refreshRate)
{
    if (frameStartNs < 0 || nowNs < frameStartNs)
        return 0;
    const qint64 interval = frameIntervalNs(refreshRate);
    const qint64 took = nowNs - frameStartNs;
    if (took >= interval - interval / 8)
        return 0;
    return interval - took;
}

FramePacer::FramePacer(qreal refreshRate)
    : m_refreshRate(refreshRate)
{
    m_clock.start();
}

void FramePacer::frameSwapped()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 wait = framePacingWaitNs(m_frameStart, now, m_refreshRate.load(std::memory_order_relaxed));
    if (wait <= 0) {
        m_frameStart = now;
        return;
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    // The next frame counts from when this wait was due to end: a sleep that
    // overran shortens the next wait, so frames keep the screen's rate on
    // average (the animation driver steps one interval a frame).
    m_frameStart = now + wait;
}

void FramePacer::attach(QQuickWindow *window)
{
    if (!window || window->findChild<QObject *>(QLatin1String(kPacerName), Qt::FindDirectChildrenOnly))
        return;
    // The connections' context: it goes with the window, and the pacer with
    // the last connection that holds it.
    auto *context = new QObject(window);
    context->setObjectName(QLatin1String(kPacerName));
    auto pacer = std::make_shared<FramePacer>(window->screen() ? window->screen()->refreshRate() : 0);

    auto rateConnection = std::make_shared<QMetaObject::Connection>();
    const auto follow = [pacer, rateConnection, context](QScreen *screen) {
        QObject::disconnect(*rateConnection);
        pacer->setRefreshRate(screen ? screen->refreshRate() : 0);
        if (screen)
            *rateConnection = QObject::connect(screen, &QScreen::refreshRateChanged, context,
                                               [pacer](qreal rate) { pacer->setRefreshRate(rate); });
    };
    follow(window->screen());
    QObject::connect(window, &QWindow::screenChanged, context, follow);

    QObject::connect(
        window, &QQuickWindow::frameSwapped, context,
        [pacer, context] {
            qCDebug(lcFrames) << "frame drawn";
            // The basic render loop swaps on the GUI thread, paced by its
            // timer; a wait there would only stall input.
            if (QThread::currentThread() != context->thread())
                pacer->frameSwapped();
        },
        Qt::DirectConnection);
}

} // namespace bm
