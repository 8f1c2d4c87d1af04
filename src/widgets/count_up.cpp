/*
 * Animates a displayed number towards its latest value. The controller supplies progress from 0 to
 * 1, and shown() maps it through an easing curve onto the range that run() sets.
 */
#include "widgets/count_up.h"

#include "widgets/kit_style.h"

namespace bm {

CountUpState::CountUpState(QObject *parent)
    : QObject(parent)
{
    m_ctrl.setDuration(runMs);
    connect(&m_ctrl, &AnimationController::valueChanged, this, &CountUpState::shownChanged);
}

double CountUpState::shown() const
{
    return m_begin + (m_end - m_begin) * curves::easeOutCubic.transform(m_ctrl.value());
}

QString CountUpState::text() const
{
    return kit::countUpText(shown());
}

void CountUpState::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
    // shown() is evaluated before run() replaces the range, so the number continues from what is
    // on screen.
    if (m_built)
        run(shown());
}

void CountUpState::componentComplete()
{
    m_built = true;
    run(0);
}

void CountUpState::run(double from)
{
    m_begin = from;
    m_end = m_value;
    m_ctrl.forwardFromStart();
    Q_EMIT shownChanged();
}

} // namespace bm

#include "moc_count_up.cpp"
