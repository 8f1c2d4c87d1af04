#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace bm {

// Geometry of the course home's two rings, on a square of side `side`.
// Angles are radians from the positive x axis, growing clockwise on screen.
namespace CetRingGeometry {

struct Arc {
    double start = 0;
    double sweep = 0;
};

// The flowing dashed ring: sixteen dashes on radius side/2 - 4, dash i
// starting at phase + i·π/8 and sweeping 0.55·π/8.
double dashRadius(double side);
QList<Arc> dashArcs(double phase);
// The dot of the dashed ring, at phase - π/4 on the same circle.
QPointF dotCentre(double side, double phase);
constexpr double dashStroke = 1.4;
constexpr double dotHaloRadius = 5.5;
constexpr double dotRadius = 2.8;

// The progress ring: a track on radius side/2 - 2 and an arc from the top
// (−π/2) clockwise over 2π·progress, progress kept within 0..1.
double progressRadius(double side);
Arc progressArc(double progress);
constexpr double progressStroke = 3.5;

} // namespace CetRingGeometry

// The dashed ring that turns behind the total of learned words. It is
// painted once, at phase 0, and `phase` turns the item about its centre
// (its `rotation`, in degrees).
class CetDashedRing : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor dashColor READ dashColor WRITE setDashColor NOTIFY changed)
    Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor NOTIFY changed)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY changed)
public:
    explicit CetDashedRing(QQuickItem *parent = nullptr);

    QColor dashColor() const { return m_dash; }
    void setDashColor(const QColor &c);
    QColor dotColor() const { return m_dot; }
    void setDotColor(const QColor &c);
    double phase() const { return m_phase; }
    void setPhase(double phase);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QColor m_dash;
    QColor m_dot;
    double m_phase = 0;
};

// The progress ring of a chapter card.
class CetProgressRing : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
public:
    explicit CetProgressRing(QQuickItem *parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double p);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    double m_progress = 0;
    QColor m_color;
};

} // namespace bm
