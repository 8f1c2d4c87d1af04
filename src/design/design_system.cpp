/*
 * Computes colours, shadows and animation values for the kit's widgets from the arguments alone,
 * such as a dark flag or a progress value, with no shared state. Text names become enum values
 * through fromName, and those select the button and banner colours.
 */
#include "design/design_system.h"

#include "design/colors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bm {

QVariantList shadowList(const QList<BoxShadow> &shadows)
{
    QVariantList list;
    for (const BoxShadow &s : shadows)
        list.append(QVariant::fromValue(s));
    return list;
}

namespace Ds {

QRgb tint(bool dark, QRgb colour)
{
    return colors::withOpacity(colour, dark ? 0.2 : 0.1);
}

LinearGradientSpec brand()
{
    return {QPointF(0, 0), QPointF(1, 1), {QColor::fromRgba(colors::brand), QColor::fromRgba(colors::brand)}};
}

QRgb hairline(bool dark)
{
    return dark ? 0x14FFFFFF : 0x0F1A1A2E;
}

QList<BoxShadow> elev2(bool dark)
{
    return {BoxShadow{QColor::fromRgba(dark ? 0x1A000000 : 0x0A000000), 0, 2, 8, 0}};
}

QList<BoxShadow> elev3(bool dark)
{
    // The negative vertical offset casts this shadow upwards.
    return {BoxShadow{QColor::fromRgba(dark ? 0x66000000 : 0x24000000), 0, -4, 24, 0}};
}

QList<BoxShadow> glow(bool dark)
{
    return {BoxShadow{QColor::fromRgba(colors::withOpacity(colors::brand, dark ? 0.14 : 0.2)), 0, 6, 18, 0}};
}

double pulseDotOpacity(double t, int index)
{
    // Half a turn per index puts the two dots in opposite phase, between 0.3 and 1.0: at t = 0.25
    // dot 0 is at 1.0 and dot 1 at 0.3.
    return 0.3 + 0.7 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * (t + 0.5 * index)));
}

QList<double> skeletonStops(double t)
{
    // Clamping keeps the stops ordered and inside the box: t = 0.2 gives 0, 0.2 and 0.5.
    return {std::clamp(t - 0.3, 0.0, 1.0), std::clamp(t, 0.0, 1.0), std::clamp(t + 0.3, 0.0, 1.0)};
}

} // namespace Ds

DsButtonVariant::Value DsButtonVariant::fromName(const QString &name)
{
    if (name == QLatin1String("secondary"))
        return secondary;
    if (name == QLatin1String("ghost"))
        return ghost;
    return primary;
}

DsBannerTone::Value DsBannerTone::fromName(const QString &name)
{
    if (name == QLatin1String("warning"))
        return warning;
    if (name == QLatin1String("danger"))
        return danger;
    return info;
}

DsButtonColors dsButtonColors(DsButtonVariant::Value variant, bool dark, QRgb textSecondary, bool enabled)
{
    switch (variant) {
    case DsButtonVariant::primary:
        return {colors::white, colors::brand, enabled};
    case DsButtonVariant::secondary:
        return {colors::brand, Ds::tint(dark, colors::brand), false};
    case DsButtonVariant::ghost:
        // Ghost leaves the switch for the last return, the only one that uses textSecondary.
        break;
    }
    return {textSecondary, 0x00000000, false};
}

QRgb dsBannerColor(DsBannerTone::Value tone, bool dark, QRgb accent)
{
    switch (tone) {
    case DsBannerTone::info:
        return accent;
    case DsBannerTone::warning:
        return colors::errorRed;
    case DsBannerTone::danger:
        break;
    }
    // Only danger reads the dark flag; in light mode it shares its red with warning.
    return dark ? colors::errorRedDark : colors::errorRed;
}

} // namespace bm

#include "moc_design_system.cpp"
