/*
 * Builds the button shadows as variant lists that QML can read, each holding one BoxShadow whose
 * colour comes from an opaque base and an opacity.
 */
#include "screens/auth/auth_surfaces.h"

#include "design/design_system.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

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
    // Opacity is clamped first, so alpha stays within 0 to 255: 0.16 gives 40.8, rounded to 41.
    // The mask clears the old alpha, which would otherwise survive the OR.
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

} // namespace bm

#include "moc_auth_surfaces.cpp"
