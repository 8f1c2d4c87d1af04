#pragma once

#include <QImage>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

struct BoxShadow;

// Draws box shadows (a list of BoxShadow) of a rounded box. The item is
// larger than the box by `extent` on every side, so a caller places it with
// `anchors.fill: box; anchors.margins: -extent`.
class BoxShadowItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DsShadow)
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY shadowsChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(double extent READ extent NOTIFY shadowsChanged)
public:
    explicit BoxShadowItem(QQuickItem *parent = nullptr);

    QVariantList shadows() const { return m_shadows; }
    void setShadows(const QVariantList &shadows);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    double extent() const;

    void paint(QPainter *painter) override;

    // Gaussian sigma of a blur radius.
    static double sigmaForBlur(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }
    // Blurs the alpha of `image` (Format_Alpha8) in place by three box
    // passes approximating a Gaussian of `sigma`.
    static void blurAlpha(QImage &image, double sigma);

Q_SIGNALS:
    void shadowsChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // The shadows drawn on an image of `size` (the item's size rounded up).
    QImage render(const QSize &size, const QList<BoxShadow> &shadows) const;

    QVariantList m_shadows;
    double m_radius = 0;
    QImage m_cache;
};

} // namespace bm
