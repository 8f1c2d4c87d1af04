#pragma once

#include "widgets/animation_controller.h"

#include <QObject>
#include <QPointF>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace bm {

class Timer;

// An entrance that waits, then runs once: the state of FadeSlideIn and
// StaggerFadeSlide. The wait starts when the item is built; an item removed
// during the wait never starts (its timer goes with it). It never reverses;
// a new entrance needs a new item.
class DelayedEntrance : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
public:
    enum Phase { Dismissed, Running, Completed };
    Q_ENUM(Phase)

    explicit DelayedEntrance(QObject *parent = nullptr);
    ~DelayedEntrance() override;

    // Linear progress of the run, 0 to 1.
    double progress() const { return m_ctrl.value(); }
    Phase phase() const;

    void classBegin() override { }
    // Starts the wait (a zero wait ends on the next turn of the event loop).
    void componentComplete() override;

Q_SIGNALS:
    void progressChanged();
    void phaseChanged();

protected:
    virtual qint64 delayMs() const = 0;
    virtual int durationMs() const = 0;

private:
    AnimationController m_ctrl;
    Timer *m_wait = nullptr;
};

// Where a FadeSlideIn stands at linear progress t.
struct FadeSlideFrame {
    double opacity;
    QPointF translate; // logical pixels
};

// (Subclasses name this base in full: the QML type information links a
// prototype only by its qualified name.)

// FadeSlideIn: fully opaque after 60 % of the run (ease-out), sliding from
// `offset` logical pixels to its place on ease-out-back, so it overshoots
// before it settles.
class FadeSlideInState : public bm::DelayedEntrance
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(QPointF offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY progressChanged)
    Q_PROPERTY(double translateX READ translateX NOTIFY frameChanged)
    Q_PROPERTY(double translateY READ translateY NOTIFY frameChanged)
public:
    explicit FadeSlideInState(QObject *parent = nullptr);

    static FadeSlideFrame frame(double t, QPointF offset);

    int delay() const { return m_delay; }
    void setDelay(int ms);
    int duration() const { return m_duration; }
    void setDuration(int ms);
    QPointF offset() const { return m_offset; }
    void setOffset(QPointF offset);

    double opacity() const { return frame(progress(), m_offset).opacity; }
    double translateX() const { return frame(progress(), m_offset).translate.x(); }
    double translateY() const { return frame(progress(), m_offset).translate.y(); }

Q_SIGNALS:
    void delayChanged();
    void durationChanged();
    void offsetChanged();
    void frameChanged();

protected:
    qint64 delayMs() const override { return m_delay; }
    int durationMs() const override { return m_duration; }

private:
    int m_delay = 0;
    int m_duration = 420;
    QPointF m_offset{0, 14};
};

// StaggerFadeSlide: waits 90 ms per place in its list (at most 720 ms), then
// over 450 ms fades in on ease-out while rising from 0.35 of its own height
// below its place on ease-out-cubic.
class StaggerFadeSlideState : public bm::DelayedEntrance
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY progressChanged)
    Q_PROPERTY(double slideFraction READ slideFraction NOTIFY progressChanged)
public:
    static constexpr int runMs = 450;

    explicit StaggerFadeSlideState(QObject *parent = nullptr);

    static qint64 delayFor(int index);
    static double opacityAt(double t);
    // Offset below the place, as a fraction of the item's height.
    static double slideFractionAt(double t);

    int index() const { return m_index; }
    void setIndex(int index);
    double opacity() const { return opacityAt(progress()); }
    double slideFraction() const { return slideFractionAt(progress()); }

Q_SIGNALS:
    void indexChanged();

protected:
    qint64 delayMs() const override { return delayFor(m_index); }
    int durationMs() const override { return runMs; }

private:
    int m_index = 0;
};

} // namespace bm
