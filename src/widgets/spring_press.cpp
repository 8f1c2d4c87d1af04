/*
 * Turns mouse events into a press that shrinks a scale value and springs it back, recognising taps
 * and long presses on the way. The mouse handlers convert each event to microseconds and scene
 * coordinates and call pointerDown, pointerMove or pointerUp, which feed the velocity tracker and
 * start the springs. The active flag gates the endings, so a cancelled press gives neither a tap
 * nor a long press.
 */
#include "widgets/spring_press.h"

#include "platform/haptics.h"
#include "utils/clock.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace bm {

void FingerVelocity::add(qint64 timeUs, QPointF position)
{
    times.append(timeUs);
    positions.append(position);
    // With samples at 0, 50'000 and 100'000 us, adding the last drops the first, as 100'000
    // exceeds the window. The size check keeps a pair after a pause, so a distance can still be
    // measured.
    while (times.size() > 2 && timeUs - times.first() > windowUs) {
        times.removeFirst();
        positions.removeFirst();
    }
}

QPointF FingerVelocity::estimate() const
{
    if (times.size() < 2)
        return {};
    const double dt = double(times.last() - times.first()) / 1'000'000.0;
    if (dt <= 0)
        return {};
    return (positions.last() - positions.first()) / dt;
}

double releaseVelocity(const std::optional<FingerVelocity> &tracker)
{
    if (!tracker)
        return 0;
    const QPointF v = tracker->estimate();
    const double speed = std::hypot(v.x(), v.y());
    // A pointer leaving at 800 px/s gives 0.5; from 2560 px/s on the kick stays at 1.6.
    const double kick = std::clamp(speed / 1600.0, 0.0, 1.6);
    return v.y() >= 0 ? kick : -kick;
}

SpringPressArea::SpringPressArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_ctrl.setValue(1.0);
    connect(&m_ctrl, &AnimationController::valueChanged, this, &SpringPressArea::pressScaleChanged);
    setAcceptedMouseButtons(Qt::LeftButton);
}

SpringPressArea::~SpringPressArea() = default;

void SpringPressArea::setPressedScale(double scale)
{
    if (scale == m_pressedScale)
        return;
    m_pressedScale = scale;
    Q_EMIT pressedScaleChanged();
}

void SpringPressArea::setHaptic(bool haptic)
{
    if (haptic == m_haptic)
        return;
    m_haptic = haptic;
    Q_EMIT hapticChanged();
}

void SpringPressArea::setTappable(bool tappable)
{
    if (tappable == m_tappable)
        return;
    m_tappable = tappable;
    Q_EMIT tappableChanged();
    updateCursor();
}

bool SpringPressArea::hasTapAction() const
{
    return m_tappable && isSignalConnected(QMetaMethod::fromSignal(&SpringPressArea::tap));
}

bool SpringPressArea::hasLongPressAction() const
{
    return m_tappable && isSignalConnected(QMetaMethod::fromSignal(&SpringPressArea::longPress));
}

bool SpringPressArea::reacts() const
{
    return hasTapAction() || hasLongPressAction();
}

void SpringPressArea::updateCursor()
{
#if QT_CONFIG(cursor)
    if (reacts())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
#endif
}

void SpringPressArea::componentComplete()
{
    QQuickItem::componentComplete();
    // Signal handlers declared in QML are connected by now, which they are not in the constructor,
    // so reacts() can be asked.
    updateCursor();
}

void SpringPressArea::springTo(double target, double velocity)
{
    // Starting from the current value lets a release in mid-shrink turn round without a jump.
    m_ctrl.animateWith(std::make_unique<SpringSimulation>(SpringMotion::press(), m_ctrl.value(), target, velocity));
}

double SpringPressArea::takeReleaseVelocity()
{
    const double v = releaseVelocity(m_tracker);
    // The kick is used once: a second call before the next press gives 0.
    m_tracker.reset();
    return v;
}

void SpringPressArea::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active && m_longPressTimer)
        m_longPressTimer->stop();
    Q_EMIT pressedChanged();
}

void SpringPressArea::pointerDown(qint64 timeUs, QPointF position)
{
    if (!reacts())
        return;
    m_tracker.emplace();
    m_tracker->add(timeUs, position);
    m_downPosition = position;
    setActive(true);
    springTo(m_pressedScale);
    if (hasLongPressAction()) {
        // Deleting the old timer also drops its connection, so its timeout cannot end the new
        // press.
        delete m_longPressTimer;
        m_longPressTimer = Clock::instance().createTimer(this);
        m_longPressTimer->setSingleShot(true);
        connect(m_longPressTimer, &Timer::timeout, this, &SpringPressArea::longPressRecognised);
        m_longPressTimer->start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    }
}

void SpringPressArea::pointerMove(qint64 timeUs, QPointF position)
{
    if (m_tracker)
        m_tracker->add(timeUs, position);
    // Moving away from where it went down is no tap any more.
    if (m_active && QLineF(m_downPosition, position).length() > QGuiApplication::styleHints()->startDragDistance())
        tapCancel();
}

void SpringPressArea::pointerUp(qint64 timeUs, QPointF position, bool inside)
{
    if (!m_active)
        return;
    // The release point goes in before the velocity is read, so a pause before letting go lowers
    // the kick.
    if (m_tracker)
        m_tracker->add(timeUs, position);
    if (!inside) {
        tapCancel();
        return;
    }
    setActive(false);
    springTo(1.0, takeReleaseVelocity());
    if (m_haptic)
        Haptics::instance().selectionClick();
    if (hasTapAction())
        Q_EMIT tap();
}

void SpringPressArea::tapCancel()
{
    if (!m_active)
        return;
    setActive(false);
    springTo(1.0, takeReleaseVelocity());
}

void SpringPressArea::longPressRecognised()
{
    // The tap may have been made untappable, or its handler removed, while the timer ran.
    if (!m_active || !hasLongPressAction())
        return;
    // The long press takes over from the tap.
    tapCancel();
    if (m_haptic)
        Haptics::instance().mediumImpact();
    // tapCancel started the spring with the pointer's kick; this starts it again without one.
    springTo(1.0);
    Q_EMIT longPress();
}

void SpringPressArea::mousePressEvent(QMouseEvent *event)
{
    // An ignored press goes on to the item below, and no move or release follows here.
    if (event->button() != Qt::LeftButton || !reacts()) {
        event->ignore();
        return;
    }
    // Qt stamps events in milliseconds, the tracker counts microseconds. Scene positions stay
    // comparable when the item itself moves, as in a scrolling list.
    pointerDown(qint64(event->timestamp()) * 1000, event->scenePosition());
    event->accept();
}

void SpringPressArea::mouseMoveEvent(QMouseEvent *event)
{
    pointerMove(qint64(event->timestamp()) * 1000, event->scenePosition());
    event->accept();
}

void SpringPressArea::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = contains(event->position());
    pointerUp(qint64(event->timestamp()) * 1000, event->scenePosition(), inside);
    event->accept();
}

void SpringPressArea::mouseUngrabEvent()
{
    // Another item, such as a flickable, took the pointer. After a normal release this does
    // nothing, as the press is no longer active.
    tapCancel();
}

} // namespace bm

#include "moc_spring_press.cpp"
