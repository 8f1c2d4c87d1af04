/*
 * Holds the numbers behind the app's movement: two spring constants, the evaluation of a Bézier
 * easing curve, and a page's offset and opacity during a transition. frame() samples the curves
 * itself, while easing() hands the same control points to Qt.
 */
#include "design/motion.h"

#include <QPointF>

#include <cmath>

namespace bm {

const SpringDescription &SpringMotion::press()
{
    static const SpringDescription spring{1, 340, 2 * std::sqrt(340.0)};
    return spring;
}

const SpringDescription &SpringMotion::sheet()
{
    static const SpringDescription spring{1, 260, 2 * std::sqrt(260.0)};
    return spring;
}

double Cubic::transform(double t) const
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    auto at = [](double a, double b, double m) {
        // The Bézier polynomial with end points 0 and 1, whose first term vanishes.
        return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m;
    };
    // Bisection on x; the curve's x is monotonic for control x in [0, 1].
    double lo = 0;
    double hi = 1;
    // The count bounds the search when the tolerance is not met.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        const double x = at(x1, x2, mid);
        if (std::abs(t - x) < 1e-9)
            return at(y1, y2, mid);
        if (x < t)
            lo = mid;
        else
            hi = mid;
    }
    return at(y1, y2, (lo + hi) / 2);
}

QVariantList Cubic::spline() const
{
    return {x1, y1, x2, y2, 1.0, 1.0};
}

QEasingCurve Cubic::easing() const
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

PageTransitionFrame SmoothPageTransitionsBuilder::frame(double primary, double secondary, bool primaryReversing)
{
    const double covered = curves::easeOutCubic.transform(secondary);
    const double incoming =
        primaryReversing ? curves::easeInCubic.transform(primary) : curves::pageEnter.transform(primary);
    // Fade and dimming multiply: a page half faded in (incoming 0.5) and fully covered has opacity
    // 0.425.
    return {-0.06 * covered, 0.022 * (1 - incoming), (1.0 - 0.15 * covered) * incoming};
}

} // namespace bm

#include "moc_motion.cpp"
