#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace bm {

class Timer;

// Radius at which the reveal circle, centred on `centre`, has uncovered a
// window of `size`: the distance to the farthest corner plus 20.
double revealEndRadius(QPointF centre, QSizeF size);

// The circular reveal that shows a switch between light and dark: a still
// picture of the old theme stays on top while a circle centred on the tapped
// control grows over 480 ms and uncovers the live app in the new theme.
// One per process; the overlay (CircularRevealItem inside
// AppRootWithTransition) draws what this controller holds.
class ThemeReveal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(QPointF centre READ centre NOTIFY activeChanged)
    Q_PROPERTY(double radius READ radius NOTIFY radiusChanged)
    Q_PROPERTY(double endRadius READ endRadius NOTIFY activeChanged)
public:
    static constexpr qint64 revealMs = 480;
    static constexpr qint64 removeAfterMs = 80;
    static constexpr qint64 busyAfterMs = 800;
    static constexpr qint64 settleMs = 16;
    static constexpr qint64 frameMs = 16;

    using DarkModeSwitch = std::function<QCoro::Task<void>()>;

    static ThemeReveal *instance();
    static ThemeReveal *create(QQmlEngine *, QJSEngine *);

    // The root item of the app (the whole window's content).
    QQuickItem *root() const { return m_root; }
    void setRoot(QQuickItem *root);

    // Switches dark mode and completes when the setting is stored. The root
    // app installs the settings holder's switch; until then the app-wide
    // theme object is flipped.
    void setDarkModeSwitch(DarkModeSwitch fn) { m_switch = std::move(fn); }

    bool busy() const { return m_busy; }
    bool active() const { return m_active; }
    QPointF centre() const { return m_centre; }
    double radius() const { return m_radius; }
    double endRadius() const { return m_endRadius; }
    const QImage &snapshot() const { return m_snapshot; }

    // Switches between light and dark with the reveal centred on `control`
    // (null: the window's top-left corner). A tap while a switch runs, or
    // within 800 ms of the last one's end, is ignored. A failure to take the
    // picture leaves the setting as it was and reaches the caller.
    QCoro::Task<void> toggleThemeWithReveal(QQuickItem *control);

    // For QML: the same, failures only logged.
    Q_INVOKABLE void toggle(QQuickItem *control);

Q_SIGNALS:
    void rootChanged();
    void busyChanged();
    void activeChanged();
    void radiusChanged();

private:
    // Not default-constructible from outside, so that QML uses create().
    ThemeReveal() = default;
    void setBusy(bool busy);
    Timer *freshTimer(Timer *old, bool singleShot);
    void startOverlay(QImage snapshot, QPointF centre);
    void tick();
    void finishOverlay();
    QCoro::Task<void> switchDarkMode();

    QPointer<QQuickItem> m_root;
    DarkModeSwitch m_switch;
    bool m_busy = false;
    bool m_active = false;
    QImage m_snapshot;
    QPointF m_centre;
    double m_radius = 0;
    double m_endRadius = 0;
    qint64 m_startedMs = 0;
    Timer *m_frames = nullptr;
    Timer *m_removal = nullptr;
    Timer *m_busyClear = nullptr;
};

// Draws the old picture outside the growing circle and takes every pointer
// event while it is shown.
class CircularRevealItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CircularRevealItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
};

} // namespace bm
