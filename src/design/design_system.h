#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRgb>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One box shadow: colour, offset, blur radius and spread (logical pixels).
struct BoxShadow {
    Q_GADGET
    QML_VALUE_TYPE(boxShadow)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal offsetX MEMBER offsetX)
    Q_PROPERTY(qreal offsetY MEMBER offsetY)
    Q_PROPERTY(qreal blur MEMBER blur)
    Q_PROPERTY(qreal spread MEMBER spread)
public:
    QColor color;
    qreal offsetX = 0;
    qreal offsetY = 0;
    qreal blur = 0;
    qreal spread = 0;

    bool operator==(const BoxShadow &o) const = default;
};

// Shadows as QML reads them: a list of boxShadow values.
QVariantList shadowList(const QList<BoxShadow> &shadows);

// A linear gradient between two relative points of a box (0..1 each way).
struct LinearGradientSpec {
    QPointF begin;
    QPointF end;
    QList<QColor> colors;

    bool operator==(const LinearGradientSpec &o) const = default;
};

// The kit's static design operations.
namespace Ds {

// `colour` at opacity 0.2 when dark (alpha 0x33) and 0.1 when light (0x1A).
QRgb tint(bool dark, QRgb colour);
// Top-left to bottom-right, both stops the brand colour.
LinearGradientSpec brand();
QRgb hairline(bool dark);
QList<BoxShadow> elev2(bool dark);
QList<BoxShadow> elev3(bool dark);
QList<BoxShadow> glow(bool dark);

// Opacity of loading dot `index` (0 or 1) of a primary button at pulse value t.
double pulseDotOpacity(double t, int index);
// Stops of the skeleton's base-highlight-base sweep at controller value t.
QList<double> skeletonStops(double t);

} // namespace Ds

// Enumerations of the design-system widgets. QML names the values by the
// same words as text ("primary", "danger"), since QML enumeration keys must
// begin with a capital.
namespace DsButtonVariant {
enum Value { primary, secondary, ghost };
// The value named `name`; unknown names give `primary`.
Value fromName(const QString &name);
} // namespace DsButtonVariant

namespace DsBannerTone {
enum Value { info, warning, danger };
// The value named `name`; unknown names give `info`.
Value fromName(const QString &name);
} // namespace DsBannerTone

// Colours of a DsButton by variant (the primary background is the brand
// gradient; its flat colour is given here).
struct DsButtonColors {
    QRgb foreground;
    QRgb background;
    bool glow;
};
DsButtonColors dsButtonColors(DsButtonVariant::Value variant, bool dark, QRgb textSecondary, bool enabled);

// Colour of a DsInlineBanner by tone.
QRgb dsBannerColor(DsBannerTone::Value tone, bool dark, QRgb accent);

} // namespace bm
