#pragma once

#include "widgets/animation_controller.h"

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

class Timer;

// Pointer samples of the last 80 ms (never fewer than two), oldest first:
// positions in logical pixels, time stamps in microseconds.
struct FingerVelocity {
    static constexpr qint64 windowUs = 80'000;

    QList<qint64> times;
    QList<QPointF> positions;

    void add(qint64 timeUs, QPointF position);
    // Pixels per second between the oldest and the newest sample; zero with
    // fewer than two samples or no time between them.
    QPointF estimate() const;
};

// The kick of a release, in scale units per second: the pointer's speed over
// 1600, at most 1.6, negative when it was moving up. No tracker gives 0.
double releaseVelocity(const std::optional<FingerVelocity> &tracker);

// SpringPress: content that shrinks towards `pressedScale` under the pointer
// and springs back on release with a kick that follows the pointer's speed
// (its sign follows the vertical direction), on the `press` spring. A
// completed tap gives a selection click (with `haptic`) and then `tap`; a
// long press a medium impact and then `longPress`. It reacts only while
// something listens to `tap` or `longPress` and `tappable` is set: without
// an action it never shrinks. The scale stays within 0.8 to 1.2.
class SpringPressArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double pressedScale READ pressedScale WRITE setPressedScale NOTIFY pressedScaleChanged)
    Q_PROPERTY(bool haptic READ haptic WRITE setHaptic NOTIFY hapticChanged)
    Q_PROPERTY(bool tappable READ tappable WRITE setTappable NOTIFY tappableChanged)
    Q_PROPERTY(double pressScale READ pressScale NOTIFY pressScaleChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
public:
    static constexpr double minScale = 0.8;
    static constexpr double maxScale = 1.2;

    explicit SpringPressArea(QQuickItem *parent = nullptr);
    ~SpringPressArea() override;

    double pressedScale() const { return m_pressedScale; }
    void setPressedScale(double scale);
    bool haptic() const { return m_haptic; }
    void setHaptic(bool haptic);
    bool tappable() const { return m_tappable; }
    void setTappable(bool tappable);
    double pressScale() const { return m_ctrl.value(); }
    bool pressed() const { return m_active; }

    bool hasTapAction() const;
    bool hasLongPressAction() const;

    // The gesture steps, also driven directly by tests. Times are in
    // microseconds, positions in scene pixels.
    void pointerDown(qint64 timeUs, QPointF position);
    void pointerMove(qint64 timeUs, QPointF position);
    // Release: a completed tap when `inside`, else a cancelled one.
    void pointerUp(qint64 timeUs, QPointF position, bool inside = true);
    void tapCancel();
    void longPressRecognised();
    const std::optional<FingerVelocity> &tracker() const { return m_tracker; }

Q_SIGNALS:
    void tap();
    void longPress();
    void pressedScaleChanged();
    void hapticChanged();
    void tappableChanged();
    void pressScaleChanged();
    void pressedChanged();

protected:
    void componentComplete() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    bool reacts() const;
    double takeReleaseVelocity();
    void springTo(double target, double velocity = 0);
    void setActive(bool active);
    void updateCursor();

    AnimationController m_ctrl{minScale, maxScale};
    std::optional<FingerVelocity> m_tracker;
    double m_pressedScale = 0.96;
    bool m_haptic = true;
    bool m_tappable = true;
    bool m_active = false;
    QPointF m_downPosition;
    Timer *m_longPressTimer = nullptr;
};

} // namespace bm
