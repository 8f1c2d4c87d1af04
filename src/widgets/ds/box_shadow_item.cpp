#include "widgets/ds/box_shadow_item.h"

#include "design/design_system.h"

#include <QCache>
#include <QDataStream>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bm {

namespace {

QList<BoxShadow> toShadows(const QVariantList &list)
{
    QList<BoxShadow> out;
    for (const QVariant &v : list) {
        if (v.canConvert<BoxShadow>())
            out.append(v.value<BoxShadow>());
    }
    return out;
}

void boxBlurLine(const uchar *src, uchar *dst, int n, int stride, int r)
{
    if (r <= 0) {
        for (int i = 0; i < n; ++i)
            dst[i * stride] = src[i * stride];
        return;
    }
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += (i >= 0 && i < n) ? src[i * stride] : 0;
    for (int i = 0; i < n; ++i) {
        dst[i * stride] = uchar((sum + window / 2) / window);
        const int out = i - r;
        const int in = i + r + 1;
        sum -= (out >= 0) ? src[out * stride] : 0;
        sum += (in < n) ? src[in * stride] : 0;
    }
}

// boxBlurLine down every column of `src` into `dst` (same size), worked a
// row at a time: one running sum per column, so the image is read in the
// order it lies in memory instead of a column at a time across all rows.
void boxBlurColumns(const QImage &src, QImage &dst, int r)
{
    const int w = src.width();
    const int h = src.height();
    if (r <= 0) {
        for (int y = 0; y < h; ++y)
            std::copy_n(src.constScanLine(y), w, dst.scanLine(y));
        return;
    }
    const int window = 2 * r + 1;
    std::vector<int> sums(size_t(w), 0);
    for (int i = 0; i <= r && i < h; ++i) {
        const uchar *row = src.constScanLine(i);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += row[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar *out = dst.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = uchar((sums[size_t(x)] + window / 2) / window);
        if (const int leaving = y - r; leaving >= 0) {
            const uchar *row = src.constScanLine(leaving);
            for (int x = 0; x < w; ++x)
                sums[size_t(x)] -= row[x];
        }
        if (const int entering = y + r + 1; entering < h) {
            const uchar *row = src.constScanLine(entering);
            for (int x = 0; x < w; ++x)
                sums[size_t(x)] += row[x];
        }
    }
}

// Rendered shadows shared by every item. The cards of a list come in a few
// sizes, so a new card (a list scrolled or refiltered) mostly finds its
// shadow here instead of blurring its own. Items paint on the render
// threads, hence the lock.
struct SharedShadows {
    QMutex lock;
    QCache<QByteArray, QImage> images{32 * 1024}; // cost in KiB
};

SharedShadows &sharedShadows()
{
    static SharedShadows shared;
    return shared;
}

QByteArray shadowKey(const QSizeF &size, const QPointF &scale, double radius, const QList<BoxShadow> &shadows)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << size.width() << size.height() << scale.x() << scale.y() << radius;
    for (const BoxShadow &s : shadows)
        out << s.color.rgba() << s.offsetX << s.offsetY << s.blur << s.spread;
    return key;
}

// Soft shadows are drawn at half the item's resolution and stretched over
// it: a Gaussian of at least two texels loses nothing visible to linear
// filtering, and the item's picture, its texture and the shared copy take a
// quarter of the memory and of the drawing. Sharper ones keep every pixel.
constexpr double kHalfResolutionSigma = 4.0;

double textureScale(const QList<BoxShadow> &shadows)
{
    if (shadows.isEmpty())
        return 1.0;
    double sharpest = BoxShadowItem::sigmaForBlur(shadows.first().blur);
    for (const BoxShadow &s : shadows)
        sharpest = std::min(sharpest, BoxShadowItem::sigmaForBlur(s.blur));
    return sharpest >= kHalfResolutionSigma ? 0.5 : 1.0;
}

void fitTexture(QQuickPaintedItem &item, const QVariantList &shadows)
{
    if (item.width() <= 0 || item.height() <= 0)
        return;
    const double scale = textureScale(toShadows(shadows));
    item.setTextureSize(QSize(int(std::ceil(item.width() * scale)), int(std::ceil(item.height() * scale))));
}

// The shadows of a box of `itemSize` (less `extent` on every side) drawn on
// a picture of `pixels`, `scale` pixels to the item's unit across and down.
QImage drawShadows(const QSize &pixels, const QPointF &scale, const QSizeF &itemSize, double extent, double boxRadius,
                   const QList<BoxShadow> &shadows)
{
    const QRectF box(extent, extent, itemSize.width() - 2 * extent, itemSize.height() - 2 * extent);
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter op(&out);
    for (const BoxShadow &s : shadows) {
        QImage mask(out.size(), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing);
            mp.setPen(Qt::NoPen);
            mp.setBrush(Qt::black);
            mp.scale(scale.x(), scale.y());
            const QRectF r = box.translated(s.offsetX, s.offsetY).adjusted(-s.spread, -s.spread, s.spread, s.spread);
            const double radius = std::max(0.0, boxRadius + s.spread);
            mp.drawRoundedRect(r, radius, radius);
        }
        BoxShadowItem::blurAlpha(mask, BoxShadowItem::sigmaForBlur(s.blur) * (scale.x() + scale.y()) / 2);
        QImage coloured(out.size(), QImage::Format_ARGB32_Premultiplied);
        coloured.fill(s.color);
        QPainter cp(&coloured);
        cp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        cp.drawImage(0, 0, mask);
        cp.end();
        op.drawImage(0, 0, coloured);
    }
    op.end();
    return out;
}

} // namespace

BoxShadowItem::BoxShadowItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BoxShadowItem::setShadows(const QVariantList &shadows)
{
    if (m_shadows == shadows)
        return;
    m_shadows = shadows;
    m_cache = QImage();
    fitTexture(*this, m_shadows);
    Q_EMIT shadowsChanged();
    update();
}

void BoxShadowItem::setRadius(double radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    m_cache = QImage();
    Q_EMIT radiusChanged();
    update();
}

double BoxShadowItem::extent() const
{
    double e = 0;
    for (const BoxShadow &s : toShadows(m_shadows))
        e = std::max(
            e, std::ceil(3 * sigmaForBlur(s.blur) + s.spread + std::max(std::abs(s.offsetX), std::abs(s.offsetY))));
    return e;
}

void BoxShadowItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_cache = QImage();
        fitTexture(*this, m_shadows);
    }
}

void BoxShadowItem::blurAlpha(QImage &image, double sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    // Box width per pass for three passes (Kovesi's method, simplified to
    // one width).
    const int r = std::max(0, int(std::lround((std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) - 1.0) / 2.0)));
    const int w = image.width();
    const int h = image.height();
    QImage tmp(image.size(), QImage::Format_Alpha8);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxBlurLine(image.constScanLine(y), tmp.scanLine(y), w, 1, r);
        boxBlurColumns(tmp, image, r);
    }
}

QImage BoxShadowItem::render(const QSize &size, const QList<BoxShadow> &shadows) const
{
    return drawShadows(size, QPointF(1, 1), QSizeF(width(), height()), extent(), m_radius, shadows);
}

void BoxShadowItem::paint(QPainter *painter)
{
    const QList<BoxShadow> shadows = toShadows(m_shadows);
    if (shadows.isEmpty() || width() <= 0 || height() <= 0)
        return;
    // Drawn at the resolution the painter maps the item to (the texture's,
    // which may be less than the item's, times the screen's pixel ratio), so
    // the picture lands one to one on the texture.
    const QTransform device = painter->deviceTransform();
    const QPointF scale(std::abs(device.m11()), std::abs(device.m22()));
    if (!(scale.x() > 0 && scale.y() > 0))
        return;
    // Less a hair, so that a texture of ceil(width / 2) gives back its own
    // width and not one more.
    constexpr double hair = 1e-6;
    const QSize pixels(int(std::ceil(width() * scale.x() - hair)), int(std::ceil(height() * scale.y() - hair)));
    if (m_cache.isNull() || m_cache.size() != pixels) {
        const QByteArray key = shadowKey(QSizeF(width(), height()), scale, m_radius, shadows);
        SharedShadows &shared = sharedShadows();
        m_cache = QImage();
        {
            QMutexLocker locked(&shared.lock);
            if (const QImage *image = shared.images.object(key))
                m_cache = *image;
        }
        if (m_cache.isNull()) {
            m_cache = scale == QPointF(1, 1)
                ? render(pixels, shadows)
                : drawShadows(pixels, scale, QSizeF(width(), height()), extent(), m_radius, shadows);
            QMutexLocker locked(&shared.lock);
            shared.images.insert(key, new QImage(m_cache), int(std::max<qsizetype>(1, m_cache.sizeInBytes() / 1024)));
        }
    }
    painter->drawImage(QRectF(0, 0, pixels.width() / scale.x(), pixels.height() / scale.y()), m_cache);
}

} // namespace bm

#include "moc_box_shadow_item.cpp"
