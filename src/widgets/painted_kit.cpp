#include "widgets/painted_kit.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace bm {

RadialBlob::RadialBlob(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RadialBlob::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void RadialBlob::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    QColor edge = m_color;
    edge.setAlpha(0);
    QRadialGradient gradient(box.center(), std::min(box.width(), box.height()) / 2);
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(1, edge);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(box);
}

FlowBorderItem::FlowBorderItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

double FlowBorderItem::angleFor(double progress)
{
    return 2 * std::numbers::pi * progress;
}

void FlowBorderItem::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    const bool turned = angleFor(progress) != angleFor(m_progress);
    m_progress = progress;
    Q_EMIT progressChanged();
    if (turned)
        update();
}

void FlowBorderItem::setColors(const QVariantList &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    Q_EMIT colorsChanged();
    update();
}

void FlowBorderItem::setStrokeWidth(double width)
{
    if (width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    Q_EMIT strokeWidthChanged();
    update();
}

void FlowBorderItem::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void FlowBorderItem::paint(QPainter *painter)
{
    const int n = int(m_colors.size());
    if (n == 0 || width() <= 0 || height() <= 0)
        return;
    const QRectF box(0, 0, width(), height());
    // A sweep that runs clockwise from the right, turned clockwise by the
    // angle. QConicalGradient runs counter-clockwise from its start angle,
    // so the stops go in reverse and the start turns the other way.
    const double degrees = angleFor(m_progress) * 180.0 / std::numbers::pi;
    QConicalGradient gradient(box.center(), -degrees);
    for (int i = 0; i < n; ++i) {
        const double position = n == 1 ? 0.0 : double(i) / (n - 1);
        gradient.setColorAt(1.0 - position, m_colors.at(i).value<QColor>());
    }
    const double inset = m_strokeWidth / 2;
    const QRectF stroke = box.adjusted(inset, inset, -inset, -inset);
    const double r = m_radius;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QBrush(gradient), m_strokeWidth));
    painter->drawRoundedRect(stroke, r, r);
}

} // namespace bm
