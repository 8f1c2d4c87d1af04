/*
 * Works out the colours, gradients, shadows, places and short texts of the shared widgets from
 * plain arguments, keeping no state between calls. The functions in kit hold the rules and speak
 * in QRgb, lists and rectangles. The KitStyle methods after them hold none: apart from the easing
 * curve, they hand their arguments to the kit function and turn its result into a QColor, a list
 * or maps that QML can read. A changed number therefore belongs in kit, while a changed map key
 * has to be matched in the QML that reads it.
 */
#include "widgets/kit_style.h"

#include "design/colors.h"
#include "widgets/animation_controller.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace bm {

namespace kit {

using colors::withOpacity;

ShimmerColors shimmerColors(bool dark)
{
    return dark ? ShimmerColors{0xFF2C2C2E, 0xFF3A3A3C} : ShimmerColors{0xFFECECF0, 0xFFF6F6F9};
}

// Gives five stops in rising order: one at each edge of the box and the band's three between them.
// At v = 0.5 begin is 0.5, so the band rises from 0.605 to its peak at 0.65 and is gone at 0.695.
QList<BandStop> shimmerBand(double v)
{
    // The gradient runs from x = 2.4v - 1.2 to x = 2.4v - 0.6 in alignment
    // units (-1 left, +1 right): in box fractions from 1.2v - 0.1 over 0.3.
    const double begin = 1.2 * v - 0.1;
    const std::array<BandStop, 3> band{
        {{begin + 0.3 * 0.35, 0.0}, {begin + 0.3 * 0.5, 1.0}, {begin + 0.3 * 0.65, 0.0}}};
    // Opacity of the band at box fraction x (transparent beyond its ends).
    auto at = [&band](double x) {
        if (x <= band[0].position || x >= band[2].position)
            return 0.0;
        // x is on the rising side up to the peak and on the falling side after it. The two ends
        // lie 0.045 apart, so the division below never meets zero.
        const BandStop &a = x <= band[1].position ? band[0] : band[1];
        const BandStop &b = x <= band[1].position ? band[1] : band[2];
        return a.opacity + (b.opacity - a.opacity) * (x - a.position) / (b.position - a.position);
    };
    QList<BandStop> stops{{0.0, at(0.0)}};
    for (const BandStop &s : band) {
        const double p = std::clamp(s.position, 0.0, 1.0);
        // A stop pushed back to an edge takes the opacity the band has at that edge, so a band
        // half out of the box is cut off, not squeezed. At v = 0.8 the peak lies at 1.01 and
        // becomes a stop at 1.0 with about 0.78.
        stops.append({p, p == s.position ? s.opacity : at(p)});
    }
    stops.append({1.0, at(1.0)});
    return stops;
}

double glassLiteOpacity(bool dark, double strength)
{
    // Strength 0.2 gives 0.856 in dark and 0.75 in light. Dark stops rising at a strength of about
    // 0.67, light at 0.35; a negative strength stays at the lower bound.
    return dark ? std::clamp(0.82 + 0.18 * strength, 0.82, 0.94) : std::clamp(0.55 + strength, 0.55, 0.9);
}

QRgb glassLiteFill(bool dark, double strength)
{
    return withOpacity(dark ? 0xFF1E1C1F : 0xFFFFFFFF, glassLiteOpacity(dark, strength));
}

QRgb glassLiteBorder(bool dark)
{
    // The top byte of a QRgb is its alpha: 0x24 is about 0.14 and 0xCC is 0.8, both of white.
    return dark ? 0x24FFFFFF : 0xCCFFFFFF;
}

QList<BoxShadow> glassLiteShadows(bool dark)
{
    if (dark)
        return {};
    return {BoxShadow{QColor::fromRgba(0x0F47474A), 0, 3, 10, 0}};
}

QRgb glassSurfaceFill(bool dark)
{
    return dark ? withOpacity(0xFF1E1C1F, 0.62) : withOpacity(0xFFFFFFFF, 0.55);
}

QRgb capsuleFill(bool dark)
{
    return withOpacity(dark ? 0xFF29262A : 0xFFFFFFFF, 0.68);
}

QRgb capsuleForeground(bool selected, bool hasIcon, QRgb accent, QRgb textSecondary)
{
    // Selection wins over the icon: a selected chip is white with or without one.
    if (selected)
        return colors::white;
    return hasIcon ? accent : textSecondary;
}

QRgb haloBase(bool dark)
{
    return dark ? 0xFF141315 : 0xFFF7F4F1;
}

double haloSize(double shortestSide)
{
    // The bounds take over below a side of about 436 and above about 764; between them a side of
    // 600 gives 330.
    return std::clamp(0.55 * shortestSide, 240.0, 420.0);
}

int haloSet(int variant)
{
    // The remainder keeps the sign of variant, so 3 is added and the remainder taken again: -1
    // stays -1, then becomes 2. A negative index would read before the start of the alignments in
    // halos().
    return ((variant % 3) + 3) % 3;
}

QList<Halo> halos(int variant, bool dark, QSizeF area, double shortestSide)
{
    static constexpr std::array<QRgb, 3> darkColors{0xFF6B4A52, 0xFF6B573D, 0xFF465575};
    static constexpr std::array<QRgb, 3> lightColors{0xFFFFC9D4, 0xFFFFDDB8, 0xFFC4D8FF};
    static constexpr std::array<std::array<std::array<double, 2>, 3>, 3> alignments{{
        {{{-0.75, -0.85}, {0.9, -0.35}, {0.05, 0.92}}},
        {{{0.85, -0.8}, {-0.9, 0.05}, {-0.25, 0.95}}},
        {{{-0.15, -0.9}, {0.9, 0.55}, {-0.9, 0.7}}},
    }};
    const double s = haloSize(shortestSide);
    const double opacity = dark ? 0.14 : 0.5;
    const auto &set = alignments[size_t(haloSet(variant))];
    QList<Halo> result;
    for (size_t i = 0; i < 3; ++i) {
        // The second halo is 15 % larger and is placed by that size, so that it too meets the
        // area's edges at -1 and +1.
        const double size = i == 1 ? 1.15 * s : s;
        // An alignment places the halo's box within the area: -1 at the
        // start edge, +1 at the end edge.
        const double x = (area.width() - size) / 2 * (1 + set[i][0]);
        // With a size of 330 and a height of 1000, -0.85 gives 335 * 0.15 = 50.25 from the top. In
        // an area smaller than the halo the free space is negative and the halo hangs over the
        // edge.
        const double y = (area.height() - size) / 2 * (1 + set[i][1]);
        const QRgb colour = (dark ? darkColors : lightColors)[i];
        result.append({QRectF(x, y, size, size), withOpacity(colour, opacity)});
    }
    return result;
}

QPair<QRgb, QRgb> haloVeil(bool dark)
{
    // The dark veil thickens from about 0.7 at the top to 0.8 at the bottom; the light one is
    // even.
    if (dark)
        return {0xB3141315, 0xCC141315};
    const QRgb veil = withOpacity(0xFFFFFFFF, 0.2);
    return {veil, veil};
}

QPair<QRgb, QRgb> frostedTint(bool dark, QRgb tint, double tintOpacity)
{
    const QRgb end = withOpacity(tint, tintOpacity);
    // The start is 0.06 thinner than the end; the clamp keeps a tintOpacity below 0.06 from going
    // negative.
    if (dark)
        return {withOpacity(tint, std::clamp(tintOpacity - 0.06, 0.0, 1.0)), end};
    return {withOpacity(0xFFFFFFFF, 0.14), end};
}

QRgb frostedBorder(bool dark)
{
    return dark ? 0x24FFFFFF : withOpacity(0xFFFFFFFF, 0.45);
}

QRgb frostedHighlight(bool dark)
{
    return withOpacity(0xFFFFFFFF, dark ? 0.03 : 0.28);
}

// Gives each level a share by its distance from the blur's place, then divides by the total. At
// blur 32 the place is 1.0: the levels at 0.7, 0.9 and 1.1 get 0.4, 0.8 and 0.8, so the weights
// are 0, 0, 0.2, 0.4 and 0.4. A larger blur gives the same.
QList<double> frostedBlurWeights(double blur)
{
    const double radius = std::clamp(2 * blur, 0.0, 64.0);
    // Where the blur sits on the pyramid: 0.1 is the full size, each level
    // 0.2 further; a level counts fully at its own place and fades to
    // nothing half a level away on either side.
    const double lod = std::sqrt(radius / 64) * 1.2 - 0.2;
    const auto share = [lod](int level) { return std::clamp(1 - 2 * std::abs(lod - (0.1 + 0.2 * level)), 0.0, 1.0); };
    QList<double> weights(5, 0.0);
    // The full-size level counts both in the sum and in the first weight, or the weights would not
    // add up to 1. At blur 0 its share of about 0.4 is what keeps the sum above zero.
    double sum = share(0);
    weights[0] = share(0);
    for (int level = 1; level <= 5; ++level) {
        weights[level - 1] += share(level);
        sum += share(level);
    }
    for (double &weight : weights)
        weight /= sum;
    return weights;
}

QList<double> saturationMatrix(double s)
{
    const double r = 0.213;
    const double g = 0.715;
    const double b = 0.072;
    // s = 1 gives the identity and s = 0 puts the same grey in all three channels. The weights add
    // up to 1, so each colour row does too, and greys stay as they are at any s.
    const double t = 1 - s;
    return {
        r * t + s, g * t, b * t, 0, 0, r * t, g * t + s, b * t, 0, 0, r * t, g * t, b * t + s, 0, 0, 0, 0, 0, 1, 0,
    };
}

QRgb arcShadow(bool dark)
{
    return dark ? 0x00000000 : 0x1447474A;
}

QList<BoxShadow> arcShadows(bool dark, double elevation)
{
    // An elevation of 16 gives an offset of 4 and a blur of 16. Dark still returns one shadow,
    // fully transparent, where glassLiteShadows() returns an empty list.
    return {BoxShadow{QColor::fromRgba(arcShadow(dark)), 0, elevation / 4, elevation, 0}};
}

QList<BoxShadow> frostedHighlightShadows(bool dark)
{
    return {BoxShadow{QColor::fromRgba(frostedHighlight(dark)), 0, -1, 1, -1}};
}

QList<BoxShadow> avatarShadows()
{
    return {BoxShadow{QColor::fromRgba(withOpacity(0xFF000000, 0.1)), 0, 2, 6, 0}};
}

QRgb brandMarkCircle(bool dark)
{
    return dark ? withOpacity(0xFFD5E2F4, 0.25) : 0xFFD5E2F4;
}

QRgb brandMarkText(bool dark)
{
    return dark ? colors::white : 0xFF5B7295;
}

double phasedShimmerOpacity(double t, double phase)
{
    // fmod keeps the sign of its first operand, so a negative result is brought up into 0..1:
    // -0.25 becomes 0.75.
    double cycle = std::fmod(t + phase, 1.0);
    if (cycle < 0)
        cycle += 1.0;
    // The sine moves the inner factor between 0.7 and 1, so the opacity swings between 0.096 and
    // 0.12 and is 0.108 at the start of a cycle.
    return (0.85 + 0.15 * std::sin(2 * std::numbers::pi * cycle)) * 0.08 + 0.04;
}

QRgb phasedShimmerFill(bool dark, double t, double phase)
{
    return withOpacity(dark ? 0xFFFFFFFF : 0xFF000000, phasedShimmerOpacity(t, phase));
}

QRgb tintBarTrack(bool dark)
{
    return dark ? withOpacity(0xFFFFFFFF, 0.12) : 0x1F787880;
}

double tintBarFraction(double value)
{
    // NaN is caught first, since std::clamp would hand it back.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

QRgb dayBarColor(int entry, bool dark)
{
    const QRgb accent = colors::accentColor.pick(dark);
    switch (entry) {
    case 1:
        return accent;
    case 2:
        return withOpacity(accent, 0.45);
    case 3:
        return 0xFFF2A65A;
    default:
        break;
    }
    // Any entry other than 1 to 3, negatives included, looks like tintBarTrack(); a change to one
    // of the two has to be made in both.
    return dark ? withOpacity(0xFFFFFFFF, 0.12) : 0x1F787880;
}

QList<QRectF> ambientBlobRects(double u1, double u2, QSizeF area)
{
    const double d1 = 520;
    const double d2 = 430;
    const double d3 = 380;
    // A negative distance lies past the side: in an area 1000 wide, u2 = 0 puts the right edge at
    // 1120 and the left one at 690.
    const double right2 = -120 - 40 * u2; // from the right side to the blob's right edge
    const double bottom3 = 50 * u1 - 160; // from the bottom side to the blob's bottom edge
    return {
        QRectF(50 * u1 - 80, 40 * u2 - 120, d1, d1),
        QRectF(area.width() - right2 - d2, 40 - 60 * u1, d2, d2),
        QRectF(40 + 60 * u2, area.height() - bottom3 - d3, d3, d3),
    };
}

QList<QRgb> ambientBlobColors(QRgb first, QRgb second)
{
    // In the order of ambientBlobRects(), to be paired with it by index.
    return {first, second, withOpacity(first, 0.7)};
}

QString unreadDotText(int count)
{
    if (count < 10)
        return {};
    if (count <= 99)
        return QString::number(count);
    return QStringLiteral("99+");
}

QString avatarInitial(const QString &nickname)
{
    if (nickname.isEmpty())
        return QStringLiteral("?");
    // A grapheme can take several UTF-16 units, as many emoji do; cutting after the first unit
    // could split one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, nickname);
    const qsizetype end = finder.toNextBoundary();
    // toNextBoundary() gives -1 when it finds no boundary; the whole name is used then.
    return nickname.left(end > 0 ? end : nickname.size());
}

QString countUpText(double value)
{
    // llround has no defined result for NaN or infinity.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(std::llround(value));
}

QString pageCounterText(int index, int count)
{
    if (count <= 1)
        return {};
    // index counts from 0, so index 1 of 5 reads 2 / 5.
    return QStringLiteral("%1 / %2").arg(index + 1).arg(count);
}

double clampZoom(double zoom)
{
    return std::clamp(zoom, 0.9, 4.0);
}

double clampZoom(double zoom, double minZoom)
{
    // std::clamp needs a lower bound no greater than the upper one, so a minZoom above 4 is cut to
    // 4.
    return std::clamp(zoom, std::min(minZoom, 4.0), 4.0);
}

} // namespace kit

namespace {
// The QColor constructor that takes a QRgb drops the alpha; fromRgba() keeps it, and the
// translucent fills here depend on theirs.
QColor rgba(QRgb c)
{
    return QColor::fromRgba(c);
}
} // namespace

QColor KitStyle::shimmerBase(bool dark) const
{
    return rgba(kit::shimmerColors(dark).base);
}

QColor KitStyle::shimmerHighlight(bool dark) const
{
    return rgba(kit::shimmerColors(dark).highlight);
}

QVariantList KitStyle::shimmerBand(double v) const
{
    QVariantList list;
    for (const kit::BandStop &s : kit::shimmerBand(v))
        list.append(QVariantMap{{QStringLiteral("position"), s.position}, {QStringLiteral("opacity"), s.opacity}});
    return list;
}

QColor KitStyle::glassLiteFill(bool dark, double strength) const
{
    return rgba(kit::glassLiteFill(dark, strength));
}

QColor KitStyle::glassLiteBorder(bool dark) const
{
    return rgba(kit::glassLiteBorder(dark));
}

QVariantList KitStyle::glassLiteShadows(bool dark) const
{
    return shadowList(kit::glassLiteShadows(dark));
}

QColor KitStyle::glassSurfaceFill(bool dark) const
{
    return rgba(kit::glassSurfaceFill(dark));
}

QColor KitStyle::capsuleFill(bool dark) const
{
    return rgba(kit::capsuleFill(dark));
}

QColor KitStyle::capsuleForeground(bool selected, bool hasIcon, const QColor &accent, const QColor &textSecondary) const
{
    // rgba() keeps the alpha of the colours that come from QML; rgb() would make them opaque.
    return rgba(kit::capsuleForeground(selected, hasIcon, accent.rgba(), textSecondary.rgba()));
}

QColor KitStyle::haloBase(bool dark) const
{
    return rgba(kit::haloBase(dark));
}

QVariantList KitStyle::halos(int variant, bool dark, double width, double height, double shortestSide) const
{
    QVariantList list;
    for (const kit::Halo &h : kit::halos(variant, dark, QSizeF(width, height), shortestSide)) {
        // A halo is square, so its width alone is passed on as size.
        list.append(QVariantMap{{QStringLiteral("x"), h.rect.x()},
                                {QStringLiteral("y"), h.rect.y()},
                                {QStringLiteral("size"), h.rect.width()},
                                {QStringLiteral("color"), rgba(h.color)}});
    }
    return list;
}

QColor KitStyle::haloVeilTop(bool dark) const
{
    return rgba(kit::haloVeil(dark).first);
}

QColor KitStyle::haloVeilBottom(bool dark) const
{
    return rgba(kit::haloVeil(dark).second);
}

// Start and end come from separate calls, and fit together only when both get the same dark, tint
// and tintOpacity.
QColor KitStyle::frostedTintStart(bool dark, const QColor &tint, double tintOpacity) const
{
    return rgba(kit::frostedTint(dark, tint.rgba(), tintOpacity).first);
}

QColor KitStyle::frostedTintEnd(bool dark, const QColor &tint, double tintOpacity) const
{
    return rgba(kit::frostedTint(dark, tint.rgba(), tintOpacity).second);
}

QColor KitStyle::frostedBorder(bool dark) const
{
    return rgba(kit::frostedBorder(dark));
}

QVariantList KitStyle::frostedHighlightShadows(bool dark) const
{
    return shadowList(kit::frostedHighlightShadows(dark));
}

QVariantList KitStyle::frostedBlurWeights(double blur) const
{
    QVariantList weights;
    for (const double weight : kit::frostedBlurWeights(blur))
        weights << weight;
    return weights;
}

QVariantList KitStyle::arcShadows(bool dark, double elevation) const
{
    return shadowList(kit::arcShadows(dark, elevation));
}

QVariantList KitStyle::avatarShadows() const
{
    return shadowList(kit::avatarShadows());
}

QColor KitStyle::brandMarkCircle(bool dark) const
{
    return rgba(kit::brandMarkCircle(dark));
}

QColor KitStyle::brandMarkText(bool dark) const
{
    return rgba(kit::brandMarkText(dark));
}

QColor KitStyle::phasedShimmerFill(bool dark, double t, double phase) const
{
    return rgba(kit::phasedShimmerFill(dark, t, phase));
}

QColor KitStyle::tintBarTrack(bool dark) const
{
    return rgba(kit::tintBarTrack(dark));
}

QColor KitStyle::dayBarColor(int entry, bool dark) const
{
    return rgba(kit::dayBarColor(entry, dark));
}

QVariantList KitStyle::ambientBlobs(double u1, double u2, double width, double height) const
{
    QVariantList list;
    // u1 and u2 must be eased already, as no curve is applied here.
    for (const QRectF &r : kit::ambientBlobRects(u1, u2, QSizeF(width, height))) {
        list.append(QVariantMap{{QStringLiteral("x"), r.x()},
                                {QStringLiteral("y"), r.y()},
                                {QStringLiteral("size"), r.width()}});
    }
    return list;
}

QVariantList KitStyle::ambientBlobColors(const QColor &first, const QColor &second) const
{
    QVariantList list;
    for (QRgb c : kit::ambientBlobColors(first.rgba(), second.rgba()))
        list.append(rgba(c));
    return list;
}

QEasingCurve KitStyle::ambientEasing() const
{
    // The curve is the shared one, so a change to it reaches the blobs as well.
    return curves::easeInOut.easing();
}

} // namespace bm

#include "moc_kit_style.cpp"
