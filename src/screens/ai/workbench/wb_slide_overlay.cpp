/*
 * Moves one panel in or out by stepping a linear value between 0 and 1 on a timer and curving it
 * only when the progress is read. setOpen() notes where the value stands, its target and a
 * duration; tick() then derives the value from the elapsed time until it arrives. The first
 * setOpen(), and any made while inactive, skips the motion.
 */
#include "screens/ai/workbench/wb_slide_overlay.h"

#include "design/design_system.h"
#include "utils/clock.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace bm {

WbSlideOverlayState::WbSlideOverlayState(QObject *parent)
    : QObject(parent)
{
}

WbSlideOverlayState::~WbSlideOverlayState() = default;

double WbSlideOverlayState::easeOutCubic(double v)
{
    const double u = 1 - std::clamp(v, 0.0, 1.0);
    return 1 - u * u * u;
}

double WbSlideOverlayState::panelXAt(double t, double width, double screenWidth, bool fromRight)
{
    // The extra 8 px put the hidden panel past its edge: at t = 0 a 252 px panel from the left
    // stands at 48 - 260 = -212, and a 400 px one from the right of a 1000 px screen at 1008.
    const double away = (width + 8) * (1 - t);
    if (fromRight)
        return screenWidth + away - width;
    return kActivityBar - away;
}

void WbSlideOverlayState::setFromRight(bool fromRight)
{
    if (fromRight == m_fromRight)
        return;
    m_fromRight = fromRight;
    Q_EMIT openChanged();
}

QVariantList WbSlideOverlayState::shadows() const
{
    QColor colour(Qt::black);
    colour.setAlphaF(float(std::clamp(0.16 * progress(), 0.0, 1.0)));
    return {QVariant::fromValue(BoxShadow{colour, m_fromRight ? -6.0 : 6.0, 0, 24, 0})};
}

void WbSlideOverlayState::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Whether leaving or coming back, the panel stands still where `open`
    // puts it.
    if (m_timer)
        m_timer->stop();
    m_value = m_open ? 1 : 0;
    Q_EMIT openChanged();
    // `shown` depends on m_active but notifies through valueChanged, so this is needed even when
    // the value stays the same.
    Q_EMIT valueChanged();
}

void WbSlideOverlayState::setOpen(bool open)
{
    if (!m_started || !m_active) {
        m_started = true;
        m_open = open;
        m_value = open ? 1 : 0;
        Q_EMIT openChanged();
        Q_EMIT valueChanged();
        return;
    }
    if (open == m_open)
        return;
    m_open = open;
    Q_EMIT openChanged();
    m_from = m_value;
    m_target = open ? 1 : 0;
    // The remaining part of the way takes its share of the full time.
    const double share = std::abs(m_target - m_from);
    // Closing at value 0.5 takes 180 x 0.5 = 90 ms, so a reversal keeps the normal speed.
    m_durationMs = qint64(std::llround((open ? kForwardMs : kReverseMs) * share));
    m_startMs = Clock::instance().monotonicMs();
    if (m_durationMs <= 0) {
        m_value = m_target;
        Q_EMIT valueChanged();
        return;
    }
    if (!m_timer) {
        m_timer = Clock::instance().createTimer(this);
        connect(m_timer, &Timer::timeout, this, &WbSlideOverlayState::tick);
    }
    m_timer->start(16);
    Q_EMIT valueChanged(); // `shown` may have changed
}

void WbSlideOverlayState::tick()
{
    // Working from the clock rather than counting ticks keeps late ticks from stretching the
    // motion.
    const qint64 elapsed = Clock::instance().monotonicMs() - m_startMs;
    const double fraction = std::clamp(double(elapsed) / double(m_durationMs), 0.0, 1.0);
    m_value = m_from + (m_target - m_from) * fraction;
    if (fraction >= 1) {
        m_value = m_target;
        m_timer->stop();
    }
    Q_EMIT valueChanged();
}

} // namespace bm

#include "moc_wb_slide_overlay.cpp"
