import QtQuick
import Brenmoor.Core
import Brenmoor.Kit

// One block of a loading skeleton, pulsing with a controller that the
// caller owns and shares among many blocks; `phase` staggers them. The fill
// is white (dark theme) or black (light theme) at an opacity between 0.096
// and 0.12. Reached from the module's files as `Loading.ShimmerBox` after
// `import Brenmoor.Loading as Loading` (the self-animating block of the motion
// widgets is the module's plain ShimmerBox).
Rectangle {
    id: box

    property AnimationController controller: null
    // The controller's value; a caller without a controller may drive it.
    // A hidden block does not follow the controller: the controller runs for
    // the page's life, and a hidden block that changed its colour with every
    // tick would still make the window draw frame after frame.
    property real t: controller && visible ? controller.value : 0
    property real phase: 0

    implicitWidth: parent ? parent.width : 0
    implicitHeight: 12
    color: KitStyle.phasedShimmerFill(Theme.dark, t, phase)
}
