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
    // The blob fades from its colour at the centre to nothing at its edge,
    // with no sharp line anywhere: painted on a texture of a quarter of its
    // size and stretched (filtered linearly), it looks the same and takes a
    // sixteenth of the memory and of the painting. The page halos are
    // several hundred pixels across.
    const auto fit = [this] {
        if (width() > 0 && height() > 0)
            setTextureSize(QSize(int(std::ceil(width() / 4)), int(std::ceil(height() / 4))));
    };
    connect(this, &QQuickItem::widthChanged, this, fit);
    connect(this, &QQuickItem::heightChanged, this, fit);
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

CircleImage::CircleImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CircleImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    // Resources ("qrc:") and local files only: nothing here reaches the
    // network.
    QString path;
    if (source.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + source.path();
    else if (source.isLocalFile())
        path = source.toLocalFile();
    m_image = path.isEmpty() ? QImage() : QImage(path);
    Q_EMIT sourceChanged();
    update();
}

void CircleImage::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (m_image.isNull() || box.isEmpty())
        return;
    // Cover: the picture's centre part with the box's aspect ratio.
    const QSizeF picture = m_image.size();
    const QSizeF shown = box.size().scaled(picture, Qt::KeepAspectRatio);
    const QRectF crop(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
    QPainterPath circle;
    circle.addEllipse(box);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(circle);
    painter->drawImage(box, m_image, crop);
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

#include "moc_painted_kit.cpp"
