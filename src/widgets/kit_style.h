#pragma once

#include "design/design_system.h"

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The rules of the shared widget kit: colours, opacities, sizes and texts
// that the kit's QML draws. Pure functions of their arguments.
namespace kit {

// One stop of a gradient across a box: position 0..1 and opacity of the
// stop's colour.
struct BandStop {
    double position;
    double opacity;
    bool operator==(const BandStop &) const = default;
};

// --- Motion ShimmerBox: base and highlight, and the white band that
// crosses the box once per cycle (v from 0 to 1), as five stops clipped to
// the box (the band's centre runs from -0.9 to 1.5 in alignment units).
struct ShimmerColors {
    QRgb base;
    QRgb highlight;
};
ShimmerColors shimmerColors(bool dark);
QList<BandStop> shimmerBand(double v);

// --- Glass surfaces.
double glassLiteOpacity(bool dark, double strength);
QRgb glassLiteFill(bool dark, double strength);
QRgb glassLiteBorder(bool dark);
// One soft shadow in a light theme, none in a dark one.
QList<BoxShadow> glassLiteShadows(bool dark);
QRgb glassSurfaceFill(bool dark);
// The fill of an unselected capsule chip, a segmented track and a stat
// capsule.
QRgb capsuleFill(bool dark);
// Text and icon of a capsule chip.
QRgb capsuleForeground(bool selected, bool hasIcon, QRgb accent, QRgb textSecondary);

// --- HaloBackground.
QRgb haloBase(bool dark);
// The halo size for the shortest side of the screen.
double haloSize(double shortestSide);
// The halo set chosen by `variant` (a non-negative remainder of 3).
int haloSet(int variant);
struct Halo {
    QRectF rect; // within the background
    QRgb color;  // at the centre; transparent at the edge
    bool operator==(const Halo &) const = default;
};
QList<Halo> halos(int variant, bool dark, QSizeF area, double shortestSide);
// The veil over a picture: top and bottom colours.
QPair<QRgb, QRgb> haloVeil(bool dark);

// --- FrostedGlass.
// The diagonal tint: colour at the top-left and at the bottom-right.
QPair<QRgb, QRgb> frostedTint(bool dark, QRgb tint, double tintOpacity);
QRgb frostedBorder(bool dark);
QRgb frostedHighlight(bool dark);
// The blur behind the panel, by `blur` (a radius of twice that, at most 64):
// the weights of five halving levels of the blur pyramid, the first at half
// the panel's size; they add up to 1. A larger blur takes more from the
// smaller levels. (A blur below about 14 would also take from a full-size
// level, which is not kept: its share goes to the first.)
QList<double> frostedBlurWeights(double blur);
// The 4 × 5 colour matrix (rows r, g, b, a) that saturates by `s` with the
// luminance weights 0.213, 0.715 and 0.072, alpha unchanged.
QList<double> saturationMatrix(double s);

// --- Sheets and marks.
QRgb arcShadow(bool dark);
// The raised sheet's shadow for an elevation.
QList<BoxShadow> arcShadows(bool dark, double elevation);
// The frosted panel's inner highlight along its top edge.
QList<BoxShadow> frostedHighlightShadows(bool dark);
// The assistant avatar's shadow: black at 0.1, (0, 2), blur 6.
QList<BoxShadow> avatarShadows();
QRgb brandMarkCircle(bool dark);
QRgb brandMarkText(bool dark);

// --- Phased ShimmerBox: the fill's opacity at controller value t.
double phasedShimmerOpacity(double t, double phase);
QRgb phasedShimmerFill(bool dark, double t, double phase);

// --- Home effects.
QRgb tintBarTrack(bool dark);
double tintBarFraction(double value);
QRgb dayBarColor(int entry, bool dark);
// The three drifting blobs of AmbientBlobs for eased values u1, u2.
QList<QRectF> ambientBlobRects(double u1, double u2, QSizeF area);
QList<QRgb> ambientBlobColors(QRgb first, QRgb second);

// --- Texts.
// UnreadDot: nothing below 10, the number up to 99, then "99+".
QString unreadDotText(int count);
// The first user-perceived character of `nickname`, or "?".
QString avatarInitial(const QString &nickname);
// A count-up number: rounded to a whole number, halves away from zero.
QString countUpText(double value);
// The image viewer's "2 / 5", empty for a single image.
QString pageCounterText(int index, int count);
double clampZoom(double zoom);
// The same with another least zoom (the note viewer goes down to 0.8).
double clampZoom(double zoom, double minZoom);

} // namespace kit

// The kit's rules for QML. Pass `Theme.dark` where a rule depends on it, so
// that the binding follows the switch.
class KitStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The drift of AmbientBlobs: ease-in-out (0.42, 0, 0.58, 1) each way.
    // The curve is its own reverse, so the way back takes it too.
    Q_PROPERTY(QEasingCurve ambientEasing READ ambientEasing CONSTANT)
public:
    using QObject::QObject;

    QEasingCurve ambientEasing() const;

    Q_INVOKABLE QColor shimmerBase(bool dark) const;
    Q_INVOKABLE QColor shimmerHighlight(bool dark) const;
    // [{position, opacity}] × 5.
    Q_INVOKABLE QVariantList shimmerBand(double v) const;

    Q_INVOKABLE QColor glassLiteFill(bool dark, double strength) const;
    Q_INVOKABLE QColor glassLiteBorder(bool dark) const;
    Q_INVOKABLE QVariantList glassLiteShadows(bool dark) const;
    Q_INVOKABLE QColor glassSurfaceFill(bool dark) const;
    Q_INVOKABLE QColor capsuleFill(bool dark) const;
    Q_INVOKABLE QColor capsuleForeground(bool selected, bool hasIcon, const QColor &accent,
                                         const QColor &textSecondary) const;

    Q_INVOKABLE QColor haloBase(bool dark) const;
    // [{x, y, size, color}] × 3.
    Q_INVOKABLE QVariantList halos(int variant, bool dark, double width, double height, double shortestSide) const;
    Q_INVOKABLE QColor haloVeilTop(bool dark) const;
    Q_INVOKABLE QColor haloVeilBottom(bool dark) const;

    Q_INVOKABLE QColor frostedTintStart(bool dark, const QColor &tint, double tintOpacity) const;
    Q_INVOKABLE QColor frostedTintEnd(bool dark, const QColor &tint, double tintOpacity) const;
    Q_INVOKABLE QColor frostedBorder(bool dark) const;
    Q_INVOKABLE QVariantList frostedHighlightShadows(bool dark) const;
    // [weight] × 5.
    Q_INVOKABLE QVariantList frostedBlurWeights(double blur) const;

    Q_INVOKABLE QVariantList arcShadows(bool dark, double elevation) const;
    Q_INVOKABLE QVariantList avatarShadows() const;
    Q_INVOKABLE QColor brandMarkCircle(bool dark) const;
    Q_INVOKABLE QColor brandMarkText(bool dark) const;
    Q_INVOKABLE QColor phasedShimmerFill(bool dark, double t, double phase) const;

    Q_INVOKABLE QColor tintBarTrack(bool dark) const;
    Q_INVOKABLE double tintBarFraction(double value) const { return kit::tintBarFraction(value); }
    Q_INVOKABLE QColor dayBarColor(int entry, bool dark) const;
    // [{x, y, size}] × 3.
    Q_INVOKABLE QVariantList ambientBlobs(double u1, double u2, double width, double height) const;
    Q_INVOKABLE QVariantList ambientBlobColors(const QColor &first, const QColor &second) const;

    Q_INVOKABLE QString unreadDotText(int count) const { return kit::unreadDotText(count); }
    Q_INVOKABLE QString avatarInitial(const QString &nickname) const { return kit::avatarInitial(nickname); }
    Q_INVOKABLE QString pageCounterText(int index, int count) const { return kit::pageCounterText(index, count); }
    Q_INVOKABLE double clampZoom(double zoom) const { return kit::clampZoom(zoom); }
    Q_INVOKABLE double clampZoomFrom(double zoom, double minZoom) const { return kit::clampZoom(zoom, minZoom); }
};

} // namespace bm
