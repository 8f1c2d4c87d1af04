/*
 * Works out the geometry of two rings as plain numbers and paints them in two Qt Quick items. The
 * geometry functions take a side length, phase or progress and answer in clockwise radians; the
 * paint methods turn those angles into Qt's units just before drawing. The setters store a value,
 * emit the shared change signal and ask for a repaint, except that a new phase merely rotates what
 * is already painted.
 */
#include "screens/cet/cet_rings.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bm {

namespace CetRingGeometry {

namespace {
constexpr double pi = std::numbers::pi;
}

double dashRadius(double side)
{
    // For a side of 100 the radius is 46. The halo of 5.5 is wider than this margin of 4, but the
    // dot is painted on the diagonal, where the square has room for it.
    return side / 2 - 4;
}

QList<Arc> dashArcs(double phase)
{
    QList<Arc> arcs;
    arcs.reserve(16);
    // Sixteen steps of π/8 close the circle exactly. Each step is 22.5 degrees, of which the dash
    // takes 12.375 before its round caps lengthen it.
    for (int i = 0; i < 16; ++i)
        arcs.append({phase + i * pi / 8, 0.55 * pi / 8});
    return arcs;
}

QPointF dotCentre(double side, double phase)
{
    const double r = dashRadius(side);
    const double a = phase - pi / 4;
    return {side / 2 + r * std::cos(a), side / 2 + r * std::sin(a)};
}

double progressRadius(double side)
{
    // Half of the 3.5 stroke is 1.75, so a margin of 2 keeps the whole line inside the square.
    return side / 2 - 2;
}

Arc progressArc(double progress)
{
    // Progress 0.25 gives a sweep of π/2, from twelve o'clock to three o'clock.
    return {-pi / 2, 2 * pi * std::clamp(progress, 0.0, 1.0)};
}

} // namespace CetRingGeometry

namespace {

// QPainter counts sixteenths of a degree, counter-clockwise.
int qtAngle(double radians)
{
    // The minus sign reverses the direction: a start of -π/2 becomes 1440, Qt's twelve o'clock,
    // and a sweep of π/2 becomes -1440, which Qt draws clockwise.
    return int(std::lround(-radians * 180.0 / std::numbers::pi * 16.0));
}

QColor withAlpha(QColor c, double opacity)
{
    // The opacity multiplies the colour's own alpha, so a half transparent colour at 0.28 ends at
    // 0.14.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace

CetDashedRing::CetDashedRing(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CetDashedRing::setDashColor(const QColor &c)
{
    if (c == m_dash)
        return;
    m_dash = c;
    Q_EMIT changed();
    update();
}

void CetDashedRing::setDotColor(const QColor &c)
{
    if (c == m_dot)
        return;
    m_dot = c;
    Q_EMIT changed();
    update();
}

void CetDashedRing::setPhase(double phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT changed();
    // Every dash and the dot move by the same angle, so the ring painted at
    // phase 0 is only turned: nothing is painted again while it turns.
    setRotation(phase * 180.0 / std::numbers::pi);
}

void CetDashedRing::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    const double r = CetRingGeometry::dashRadius(side);
    if (r <= 0)
        return;
    // The ring at phase 0, centred on the item (the point it turns about).
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_dash, CetRingGeometry::dashStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    const QRectF circle(side / 2 - r, side / 2 - r, 2 * r, 2 * r);
    for (const CetRingGeometry::Arc &arc : CetRingGeometry::dashArcs(0))
        painter->drawArc(circle, qtAngle(arc.start), qtAngle(arc.sweep));
    const QPointF dot = CetRingGeometry::dotCentre(side, 0);
    // Without this the round-capped dash pen would also outline the halo and the dot.
    painter->setPen(Qt::NoPen);
    painter->setBrush(withAlpha(m_dot, 0.28));
    painter->drawEllipse(dot, CetRingGeometry::dotHaloRadius, CetRingGeometry::dotHaloRadius);
    painter->setBrush(m_dot);
    painter->drawEllipse(dot, CetRingGeometry::dotRadius, CetRingGeometry::dotRadius);
}

CetProgressRing::CetProgressRing(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CetProgressRing::setProgress(double p)
{
    // Clamping comes before the comparison, so a value of 1.5 on a full ring counts as no change.
    p = std::clamp(p, 0.0, 1.0);
    if (p == m_progress)
        return;
    m_progress = p;
    Q_EMIT changed();
    update();
}

void CetProgressRing::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT changed();
    update();
}

void CetProgressRing::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    const double r = CetRingGeometry::progressRadius(side);
    if (r <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF circle(side / 2 - r, side / 2 - r, 2 * r, 2 * r);
    painter->setPen(QPen(withAlpha(m_color, 0.14), CetRingGeometry::progressStroke));
    painter->drawEllipse(circle);
    // An empty arc with round caps could still leave a mark at the top, so zero progress shows the
    // track alone.
    if (m_progress <= 0)
        return;
    // The gradient runs counter-clockwise from the top; the arc grows
    // clockwise, so its start takes the gradient's end colour.
    QConicalGradient gradient(circle.center(), 90);
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(1, withAlpha(m_color, 0.55));
    QPen pen(QBrush(gradient), CetRingGeometry::progressStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    const CetRingGeometry::Arc arc = CetRingGeometry::progressArc(m_progress);
    painter->drawArc(circle, qtAngle(arc.start), qtAngle(arc.sweep));
}

} // namespace bm

#include "moc_cet_rings.cpp"
