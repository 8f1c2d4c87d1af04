#include "screens/auth/auth_surfaces.h"

#include "app/design_system.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

struct Align
{
    double x;
    double y;
};

constexpr Align kHaloSets[3][3] = {
    {{-0.75, -0.85}, {0.9, -0.35}, {0.05, 0.92}},
    {{0.85, -0.8}, {-0.9, 0.05}, {-0.25, 0.95}},
    {{-0.15, -0.9}, {0.9, 0.55}, {-0.9, 0.7}},
};
constexpr QRgb kHaloDark[3] = {0xFF6B4A52, 0xFF6B573D, 0xFF465575};
constexpr QRgb kHaloLight[3] = {0xFFFFC9D4, 0xFFFFDDB8, 0xFFC4D8FF};

QVariantList shadows(std::initializer_list<BoxShadow> list)
{
    QVariantList out;
    for (const BoxShadow &s : list)
        out.append(QVariant::fromValue(s));
    return out;
}

} // namespace

QColor AuthSurfaces::atOpacity(QRgb argb, double opacity)
{
    const int alpha = int(std::lround(255 * std::clamp(opacity, 0.0, 1.0)));
    return QColor::fromRgba((argb & 0x00FFFFFF) | (QRgb(alpha) << 24));
}

QVariantList AuthSurfaces::signInButtonShadows() const
{
    BoxShadow s;
    s.color = atOpacity(0xFFB29268, 0.16);
    s.offsetY = 10;
    s.blur = 24;
    return shadows({s});
}

QVariantList AuthSurfaces::registerButtonShadows() const
{
    BoxShadow s;
    s.color = atOpacity(0xFF6B7FD7, 0.35);
    s.offsetY = 8;
    s.blur = 16;
    return shadows({s});
}

QVariantList AuthSurfaces::halos(double width, double height, int variant, bool dark) const
{
    const double s = std::clamp(0.55 * std::min(width, height), 240.0, 420.0);
    const int set = ((variant % 3) + 3) % 3;
    QVariantList out;
    for (int i = 0; i < 3; ++i) {
        const double size = i == 1 ? 1.15 * s : s;
        const Align a = kHaloSets[set][i];
        out.append(QVariantMap{{QStringLiteral("x"), (width - size) / 2 * (1 + a.x)},
                               {QStringLiteral("y"), (height - size) / 2 * (1 + a.y)},
                               {QStringLiteral("size"), size},
                               {QStringLiteral("color"), QColor::fromRgba(dark ? kHaloDark[i] : kHaloLight[i])},
                               {QStringLiteral("opacity"), dark ? 0.14 : 0.5}});
    }
    return out;
}

QColor AuthSurfaces::haloBase(bool dark) const
{
    return QColor::fromRgba(dark ? 0xFF141315 : 0xFFF7F4F1);
}

QColor AuthSurfaces::glassFill(double strength, bool dark) const
{
    if (dark)
        return atOpacity(0xFF1E1C1F, std::clamp(0.82 + 0.18 * strength, 0.82, 0.94));
    return atOpacity(0xFFFFFFFF, std::clamp(0.55 + strength, 0.55, 0.9));
}

QColor AuthSurfaces::glassBorder(bool dark) const
{
    return QColor::fromRgba(dark ? 0x24FFFFFF : 0xCCFFFFFF);
}

QVariantList AuthSurfaces::glassShadows(bool dark) const
{
    if (dark)
        return {};
    BoxShadow s;
    s.color = QColor::fromRgba(0x0F47474A);
    s.offsetY = 3;
    s.blur = 10;
    return shadows({s});
}

} // namespace bm
