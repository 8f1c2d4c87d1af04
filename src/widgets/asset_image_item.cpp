/*
 * Paints a picture over the whole item, cropped to the item's proportions and optionally clipped
 * to rounded corners. Setting the source loads the image at once and keeps it, so paint() only
 * scales and draws.
 */
#include "widgets/asset_image_item.h"

#include <QPainter>
#include <QPainterPath>

namespace bm {

AssetImageItem::AssetImageItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AssetImageItem::setSource(const QString &source)
{
    if (m_source == source)
        return;
    m_source = source;
    QString path = source;
    // Dropping three characters keeps the colon: "qrc:/a.png" becomes ":/a.png", the resource form
    // that QImage can open.
    if (path.startsWith(QLatin1String("qrc:")))
        path = path.mid(3);
    m_image = path.isEmpty() ? QImage() : QImage(path);
    Q_EMIT sourceChanged();
    update();
}

void AssetImageItem::setRadius(double radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void AssetImageItem::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), height());
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, m_radius, m_radius);
        painter->setClipPath(clip);
    }
    // Cover: the image's middle part with the box's aspect ratio.
    const QSizeF image = m_image.size();
    // The larger ratio fills both directions. A 200x100 image in a 100x100 box gives max(0.5, 1) =
    // 1, so the part is 100x100 and starts at x = 50.
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF part(box.width() / scale, box.height() / scale);
    const QRectF source(QPointF((image.width() - part.width()) / 2, (image.height() - part.height()) / 2), part);
    painter->drawImage(box, m_image, source);
}

} // namespace bm

#include "moc_asset_image_item.cpp"
