import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A loading placeholder bar whose highlight sweeps across every 1100 ms.
Rectangle {
    id: skeleton

    property real sweep: shimmer.phase
    readonly property var stops: Theme.skeletonStops(sweep)
    readonly property color base: Theme.dark ? "#33334D" : "#EDE8F7"
    readonly property color highlight: Theme.dark ? "#3E3E5C" : "#F7F4FD"

    implicitWidth: 120
    implicitHeight: 11
    radius: 8

    DecorativeMotion {
        id: shimmer
        objectName: "skeletonSweep"
        item: skeleton
        period: 1100
    }

    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: skeleton.stops[0]; color: skeleton.base }
        GradientStop { position: skeleton.stops[1]; color: skeleton.highlight }
        GradientStop { position: skeleton.stops[2]; color: skeleton.base }
    }
}
