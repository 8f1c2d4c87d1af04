/*
 * Runs one-shot entrances: a wait, then a single forward run of an animation controller whose
 * value the subclasses turn into opacity and displacement. The base asks its subclass for delay
 * and duration when QML completes the object, and relays the controller's signals as its own. The
 * subclasses' static functions map progress to a frame without touching object state.
 */
#include "widgets/entrance.h"

#include "utils/clock.h"

#include <algorithm>

namespace bm {

DelayedEntrance::DelayedEntrance(QObject *parent)
    : QObject(parent)
{
    connect(&m_ctrl, &AnimationController::valueChanged, this, &DelayedEntrance::progressChanged);
    connect(&m_ctrl, &AnimationController::statusChanged, this, &DelayedEntrance::phaseChanged);
}

DelayedEntrance::~DelayedEntrance() = default;

DelayedEntrance::Phase DelayedEntrance::phase() const
{
    switch (m_ctrl.status()) {
    case AnimationController::Dismissed:
        return Dismissed;
    case AnimationController::Completed:
        return Completed;
    case AnimationController::Forward:
    case AnimationController::Reverse:
        break;
    }
    return Running;
}

void DelayedEntrance::componentComplete()
{
    // A second call would otherwise create another timer and start the run twice.
    if (m_wait)
        return;
    // Duration and delay are read only here, so setting them later emits their signals but does
    // not retime this entrance.
    m_ctrl.setDuration(durationMs());
    m_wait = Clock::instance().createTimer(this);
    m_wait->setSingleShot(true);
    connect(m_wait, &Timer::timeout, this, [this] { m_ctrl.forward(); });
    m_wait->start(std::max<qint64>(0, delayMs()));
}

FadeSlideInState::FadeSlideInState(QObject *parent)
    : DelayedEntrance(parent)
{
    connect(this, &DelayedEntrance::progressChanged, this, &FadeSlideInState::frameChanged);
    connect(this, &FadeSlideInState::offsetChanged, this, &FadeSlideInState::frameChanged);
}

FadeSlideFrame FadeSlideInState::frame(double t, QPointF offset)
{
    // The fade has its own shorter timeline: t = 0.3 is halfway into it, and from t = 0.6 the
    // clamp holds it at its end.
    const double fade = curves::easeOut.transform(std::clamp(t / 0.6, 0.0, 1.0));
    // Ease-out-back rises above 1 before settling, so this factor turns negative and the item
    // briefly passes its place on the side opposite `offset`.
    const double slide = 1.0 - curves::easeOutBack.transform(t);
    return {fade, offset * slide};
}

void FadeSlideInState::setDelay(int ms)
{
    if (ms == m_delay)
        return;
    m_delay = ms;
    Q_EMIT delayChanged();
}

void FadeSlideInState::setDuration(int ms)
{
    if (ms == m_duration)
        return;
    m_duration = ms;
    Q_EMIT durationChanged();
}

void FadeSlideInState::setOffset(QPointF offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    Q_EMIT offsetChanged();
}

StaggerFadeSlideState::StaggerFadeSlideState(QObject *parent)
    : DelayedEntrance(parent)
{
}

qint64 StaggerFadeSlideState::delayFor(int index)
{
    // Index 3 waits 270 ms; index 8 and beyond wait 720 ms, and a negative index does not wait.
    return 90 * std::clamp(index, 0, 8);
}

double StaggerFadeSlideState::opacityAt(double t)
{
    return curves::easeOut.transform(t);
}

double StaggerFadeSlideState::slideFractionAt(double t)
{
    return 0.35 * (1.0 - curves::easeOutCubic.transform(t));
}

void StaggerFadeSlideState::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    Q_EMIT indexChanged();
}

} // namespace bm

#include "moc_entrance.cpp"
