#pragma once

#include "widgets/animation_controller.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QWindow;

namespace bm {

// Whether decorative motion may run: off when the platform's accessibility
// setting disables animations, and off under a test binding (a test that
// wants the resting look sets it).
class MotionSettings
{
public:
    static bool animationsDisabled();
    // Replaces the platform's answer (tests); none restores it.
    static void overrideAnimationsDisabled(std::optional<bool> disabled);
    static bool underTestBinding();
    static void setTestBinding(bool on);
};

// WbBreathing: a slow breathing scale between 1 and `minScale`, one sweep
// per `period`, on ease-in-out. It breathes only while the app is in the
// foreground, its window has focus, animations are allowed and no test
// binding is in force; otherwise it rests at exactly 1. `minScale` is read
// once, when the item is built.
class WbBreathingState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double minScale READ minScale WRITE setMinScale NOTIFY minScaleChanged)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(bool breathing READ breathing NOTIFY breathingChanged)
public:
    explicit WbBreathingState(QObject *parent = nullptr);
    ~WbBreathingState() override;

    static double scaleAt(double minScale, double controllerValue);

    double minScale() const { return m_minScale; }
    void setMinScale(double scale);
    int period() const { return m_ctrl.duration(); }
    void setPeriod(int ms);
    // The item that breathes; its window's focus is followed.
    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);

    double scale() const { return scaleAt(m_rangeMin, m_ctrl.value()); }
    bool breathing() const { return m_ctrl.isAnimating(); }
    bool appResumed() const { return m_resumed; }
    bool windowFocused() const { return m_focused; }

    void classBegin() override { }
    void componentComplete() override;

    // Lifecycle and focus notifications (also called by the platform's
    // signals).
    void setAppResumed(bool resumed);
    void setWindowFocused(bool focused);
    // Starts or stops the breathing as the conditions allow.
    void synchronise();

Q_SIGNALS:
    void minScaleChanged();
    void periodChanged();
    void itemChanged();
    void scaleChanged();
    void breathingChanged();

private:
    void watchWindow(QWindow *window);

    AnimationController m_ctrl;
    double m_minScale = 0.96;
    double m_rangeMin = 0.96;
    bool m_built = false;
    bool m_resumed = true;
    bool m_focused = true;
    QPointer<QQuickItem> m_item;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_windowActive;
};

} // namespace bm
