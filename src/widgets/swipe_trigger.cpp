/*
 * Follows a sideways drag with a clamped offset, arms it past a threshold, and on release may
 * report the row before a spring takes the offset back to zero. Mouse events come through the
 * child filter or the item's own handlers and run the same press, move and release steps. A press
 * stays pending until it passes the drag distance: mostly vertical movement gives it up, sideways
 * movement takes the grab and starts the drag. dragStart fixes the width the later steps measure
 * against.
 */
#include "widgets/swipe_trigger.h"

#include "platform/haptics.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {
// The fastest fling a release reports, as drag recognisers cap it.
constexpr double maxFlingSpeed = 8000;
} // namespace

bool SpringSwipeArea::qualifies(double offset, double width, double velocityX)
{
    // Either is enough: on a 400 px row an offset of 133 passes the 132 px mark, and an offset of
    // 20 qualifies at 901 px/s.
    return std::abs(offset) > armFraction * width || std::abs(velocityX) > flingSpeed;
}

SpringSwipeArea::SpringSwipeArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_ctrl.setValue(0);
    connect(&m_ctrl, &AnimationController::valueChanged, this, &SpringSwipeArea::offsetChanged);
    setAcceptedMouseButtons(Qt::LeftButton);
    // Shows the swipe the presses that land on child items, such as buttons in the row, before
    // those items get them.
    setFiltersChildMouseEvents(true);
    setClip(true);
}

SpringSwipeArea::~SpringSwipeArea() = default;

void SpringSwipeArea::setChild(QQuickItem *child)
{
    if (child == m_child)
        return;
    m_child = child;
    Q_EMIT childChanged();
}

bool SpringSwipeArea::childLaidOut() const
{
    // m_child is a QPointer, so a destroyed child also counts as not laid out.
    return m_child && m_child->window() && m_child->width() > 0 && m_child->height() > 0;
}

void SpringSwipeArea::dragStart()
{
    // A child without a size leaves the former width in place, 1.0 at first, so the width stays
    // above zero.
    if (childLaidOut())
        m_width = m_child->width();
    // The spring of an earlier release must not go on moving the offset under the new drag.
    m_ctrl.stop();
    if (m_armed) {
        m_armed = false;
        Q_EMIT armedChanged();
    }
}

void SpringSwipeArea::dragUpdate(double deltaX)
{
    const double limit = maxFraction * m_width;
    // On a 400 px row the offset stays within 248 px either way.
    m_ctrl.setValue(std::clamp(m_ctrl.value() + deltaX, -limit, limit));
    const bool armed = std::abs(m_ctrl.value()) > armFraction * m_width;
    if (armed != m_armed) {
        m_armed = armed;
        Haptics::instance().selectionClick();
        Q_EMIT armedChanged();
    }
}

void SpringSwipeArea::dragEnd(double velocityX)
{
    const double offset = m_ctrl.value();
    if (qualifies(offset, m_width, velocityX) && childLaidOut()) {
        // Taken before the spring starts, so the rectangle shows the child where the pointer let
        // it go.
        const QRectF rect(m_child->mapToScene(QPointF(0, 0)), m_child->size());
        Q_EMIT trigger(rect, directionFor(offset));
    }
    m_ctrl.animateWith(std::make_unique<SpringSimulation>(SpringMotion::sheet(), m_ctrl.value(), 0.0, velocityX));
}

void SpringSwipeArea::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    Q_EMIT draggingChanged();
}

bool SpringSwipeArea::pointerPress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    m_pending = true;
    m_pressPosition = event->scenePosition();
    m_lastPosition = m_pressPosition;
    m_samples = {};
    m_samples.add(qint64(event->timestamp()) * 1000, m_pressPosition);
    // Not claiming the press lets the child have it, so a plain click in the row still works.
    return false;
}

bool SpringSwipeArea::pointerMove(QMouseEvent *event)
{
    const QPointF position = event->scenePosition();
    if (m_dragging) {
        m_samples.add(qint64(event->timestamp()) * 1000, position);
        dragUpdate(position.x() - m_lastPosition.x());
        m_lastPosition = position;
        return true;
    }
    if (!m_pending)
        return false;
    const QPointF moved = position - m_pressPosition;
    const int slop = QGuiApplication::styleHints()->startDragDistance();
    // Vertical wins a tie: with a slop of 10, a move of (12, 12) is left to the scroller.
    if (std::abs(moved.y()) > slop && std::abs(moved.y()) >= std::abs(moved.x())) {
        // A vertical drag: leave it to whoever scrolls.
        m_pending = false;
        return false;
    }
    if (std::abs(moved.x()) <= slop)
        return false;
    // The drag is ours from here; the slop itself does not move the row.
    m_pending = false;
    setDragging(true);
    m_lastPosition = position;
    m_samples.add(qint64(event->timestamp()) * 1000, position);
    // The grab takes the later events away from the child that had the press, and keeping it stops
    // a surrounding flickable from stealing them.
    grabMouse();
    setKeepMouseGrab(true);
    dragStart();
    return true;
}

bool SpringSwipeArea::pointerRelease(QMouseEvent *event)
{
    m_pending = false;
    if (!m_dragging)
        return false;
    m_samples.add(qint64(event->timestamp()) * 1000, event->scenePosition());
    // Cleared before the ungrab that follows a release, so that mouseUngrabEvent does not start a
    // second spring without the velocity.
    setDragging(false);
    setKeepMouseGrab(false);
    const double vx = std::clamp(m_samples.estimate().x(), -maxFlingSpeed, maxFlingSpeed);
    dragEnd(vx);
    return true;
}

bool SpringSwipeArea::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    Q_UNUSED(item);
    if (!isVisible() || !isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return pointerPress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return pointerMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return pointerRelease(static_cast<QMouseEvent *>(event));
    default:
        break;
    }
    return false;
}

void SpringSwipeArea::mousePressEvent(QMouseEvent *event)
{
    pointerPress(event);
    // Only an accepted press brings the moves and the release here when no child took it.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void SpringSwipeArea::mouseMoveEvent(QMouseEvent *event)
{
    pointerMove(event);
    event->accept();
}

void SpringSwipeArea::mouseReleaseEvent(QMouseEvent *event)
{
    pointerRelease(event);
    event->accept();
}

void SpringSwipeArea::mouseUngrabEvent()
{
    m_pending = false;
    if (!m_dragging)
        return;
    // Someone else took the pointer: no swipe, only the return to rest.
    setDragging(false);
    setKeepMouseGrab(false);
    dragCancel();
}

void SpringSwipeArea::dragCancel()
{
    m_ctrl.animateWith(std::make_unique<SpringSimulation>(SpringMotion::sheet(), m_ctrl.value(), 0.0, 0.0));
}

} // namespace bm

#include "moc_swipe_trigger.cpp"
