#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// A soft disc: a circle filling the item, with a radial gradient from
// `color` at the centre to the same colour fully transparent at the edge.
class RadialBlob : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit RadialBlob(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();

private:
    QColor m_color;
};

// A picture from the app's resources or a local file, scaled to cover the
// item, cropped and clipped to the circle that fills the item. Painted in
// one pass, so it needs no shader and looks the same on every renderer.
class CircleImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY sourceChanged)
public:
    explicit CircleImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    // The picture was read.
    bool ready() const { return !m_image.isNull(); }
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();

private:
    QUrl m_source;
    QImage m_image;
};

// The flowing border: a rounded rectangle of the item's size, inset by half
// the stroke, stroked with a sweep gradient over `colors` (evenly spaced,
// clockwise from the right) turned by 2π × `progress`. Repaints only when
// the angle changes.
class FlowBorderItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY colorsChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit FlowBorderItem(QQuickItem *parent = nullptr);

    // The gradient's turn in radians for a controller value.
    static double angleFor(double progress);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void progressChanged();
    void colorsChanged();
    void strokeWidthChanged();
    void radiusChanged();

private:
    double m_progress = 0;
    QVariantList m_colors;
    double m_strokeWidth = 1.6;
    double m_radius = 0;
};

} // namespace bm
