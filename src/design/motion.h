#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// A damped spring: mass, stiffness and damping.
struct SpringDescription {
    double mass;
    double stiffness;
    double damping;
};

// The two springs of the app's press and swipe motion, both critically
// damped (damping = 2 × √(stiffness × mass)).
struct SpringMotion {
    static const SpringDescription &press();
    static const SpringDescription &sheet();
};

// A cubic Bézier easing curve from (0, 0) to (1, 1).
struct Cubic {
    double x1, y1, x2, y2;

    double transform(double t) const;
    // The curve that runs the same path backwards: flipped(t) = 1 - c(1 - t).
    Cubic flipped() const { return {1 - x2, 1 - y2, 1 - x1, 1 - y1}; }
    // As a QML easing spline: [x1, y1, x2, y2, 1, 1].
    QVariantList spline() const;
    QEasingCurve easing() const;
};

namespace curves {
inline constexpr Cubic easeOutCubic{0.215, 0.61, 0.355, 1.0};
inline constexpr Cubic easeInCubic{0.55, 0.055, 0.675, 0.19};
inline constexpr Cubic easeInOutCubic{0.645, 0.045, 0.355, 1.0};
inline constexpr Cubic pageEnter{0.16, 1.0, 0.3, 1.0};
} // namespace curves

// Where a page stands during a route transition.
struct PageTransitionFrame {
    double slideX; // fraction of the page's width
    double slideY; // fraction of the page's height
    double opacity;
};

// The page transition of both themes: an incoming page rises by 2.2 % of its
// height while it fades in; the page it covers drifts 6 % of its width to the
// left and dims to 85 %.
class SmoothPageTransitionsBuilder
{
public:
    // `primary` runs 0→1 while the page comes in (1→0 while it leaves, then
    // `primaryReversing` is set); `secondary` runs 0→1 while another page
    // covers it.
    static PageTransitionFrame frame(double primary, double secondary, bool primaryReversing);
};

// Motion constants for QML: the springs and the easing curves of the page
// transitions (with their reversed forms for pops).
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QEasingCurve pageEnter READ pageEnter CONSTANT)
    Q_PROPERTY(QEasingCurve pageLeave READ pageLeave CONSTANT)
    Q_PROPERTY(QEasingCurve pageCover READ pageCover CONSTANT)
    Q_PROPERTY(QEasingCurve pageUncover READ pageUncover CONSTANT)
    Q_PROPERTY(QEasingCurve easeInOutCubic READ easeInOutCubic CONSTANT)
    Q_PROPERTY(double pressStiffness READ pressStiffness CONSTANT)
    Q_PROPERTY(double pressDamping READ pressDamping CONSTANT)
    Q_PROPERTY(double sheetStiffness READ sheetStiffness CONSTANT)
    Q_PROPERTY(double sheetDamping READ sheetDamping CONSTANT)
public:
    using QObject::QObject;

    // Incoming page on push: curve of the primary animation going forward.
    QEasingCurve pageEnter() const { return curves::pageEnter.easing(); }
    // Leaving page on pop: the primary runs backwards through ease-in-cubic.
    QEasingCurve pageLeave() const { return curves::easeInCubic.flipped().easing(); }
    // Covered page on push: the secondary animation through ease-out-cubic.
    QEasingCurve pageCover() const { return curves::easeOutCubic.easing(); }
    // Uncovered page on pop: the same curve run backwards.
    QEasingCurve pageUncover() const { return curves::easeOutCubic.flipped().easing(); }
    QEasingCurve easeInOutCubic() const { return curves::easeInOutCubic.easing(); }
    double pressStiffness() const { return SpringMotion::press().stiffness; }
    double pressDamping() const { return SpringMotion::press().damping; }
    double sheetStiffness() const { return SpringMotion::sheet().stiffness; }
    double sheetDamping() const { return SpringMotion::sheet().damping; }
};

} // namespace bm
