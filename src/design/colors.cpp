#include "design/colors.h"

#include <algorithm>
#include <cmath>

namespace bm::colors {

int alphaForOpacity(double opacity)
{
    if (!(opacity > 0.0)) // also catches NaN
        return 0;
    const double scaled = std::min(opacity, 1.0) * 255.0;
    // A product meant to be an exact half may land a hair below it
    // (255 × 0.3); treat anything that close as the half and round it up.
    const double below = std::floor(scaled);
    if (scaled - below >= 0.5 - 1e-9)
        return int(below) + 1;
    return int(below);
}

QRgb withOpacity(QRgb c, double opacity)
{
    return qRgba(qRed(c), qGreen(c), qBlue(c), alphaForOpacity(opacity));
}

} // namespace bm::colors
