#pragma once

#include "widgets/animation_controller.h"
#include "widgets/spring_press.h"

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace bm {

// SpringSwipeTrigger: a row dragged sideways over its background. The
// offset follows the drag up to 0.62 of the row's width either way and arms
// past 0.33 of it (a selection click each time that changes). A release
// past the arming point, or faster than 900 px/s, reports the child's
// rectangle (scene coordinates, after the offset) and the direction, which
// follows the sign of the offset. The row always springs back to rest on the
// `sheet` spring, starting with the release velocity.
class SpringSwipeArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *child READ child WRITE setChild NOTIFY childChanged)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
public:
    enum Direction { StartToEnd, EndToStart };
    Q_ENUM(Direction)

    static constexpr double maxFraction = 0.62;
    static constexpr double armFraction = 0.33;
    static constexpr double flingSpeed = 900;

    // Whether a release qualifies.
    static bool qualifies(double offset, double width, double velocityX);
    static Direction directionFor(double offset) { return offset >= 0 ? StartToEnd : EndToStart; }

    explicit SpringSwipeArea(QQuickItem *parent = nullptr);
    ~SpringSwipeArea() override;

    // The moving content, whose size and place are reported.
    QQuickItem *child() const { return m_child; }
    void setChild(QQuickItem *child);
    double offset() const { return m_ctrl.value(); }
    bool armed() const { return m_armed; }
    bool dragging() const { return m_dragging; }
    double rowWidth() const { return m_width; }

    // The drag steps, also driven directly by tests.
    void dragStart();
    void dragUpdate(double deltaX);
    void dragEnd(double velocityX);
    // The pointer was taken away: back to rest without a report.
    void dragCancel();

Q_SIGNALS:
    void trigger(QRectF rect, bm::SpringSwipeArea::Direction direction);
    void childChanged();
    void offsetChanged();
    void armedChanged();
    void draggingChanged();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    bool childLaidOut() const;
    // Pointer handling shared by the filter and the item's own events;
    // true when the event belongs to the swipe.
    bool pointerPress(QMouseEvent *event);
    bool pointerMove(QMouseEvent *event);
    bool pointerRelease(QMouseEvent *event);
    void setDragging(bool dragging);

    AnimationController m_ctrl{-AnimationController::unbounded(), AnimationController::unbounded()};
    QPointer<QQuickItem> m_child;
    double m_width = 1.0;
    bool m_armed = false;
    bool m_dragging = false;
    // A press that may still become a swipe.
    bool m_pending = false;
    QPointF m_pressPosition;
    QPointF m_lastPosition;
    FingerVelocity m_samples;
};

} // namespace bm
