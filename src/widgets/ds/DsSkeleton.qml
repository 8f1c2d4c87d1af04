import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A loading placeholder bar whose highlight sweeps across every 1100 ms.
Rectangle {
    id: skeleton

    property real sweep
    readonly property var stops: Theme.skeletonStops(sweep)
    readonly property color base: Theme.dark ? "#33334D" : "#EDE8F7"
    readonly property color highlight: Theme.dark ? "#3E3E5C" : "#F7F4FD"

    implicitWidth: 120
    implicitHeight: 11
    radius: 8

    NumberAnimation on sweep {
        from: 0
        to: 1
        duration: 1100
        loops: Animation.Infinite
        running: skeleton.visible
    }

    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: skeleton.stops[0]; color: skeleton.base }
        GradientStop { position: skeleton.stops[1]; color: skeleton.highlight }
        GradientStop { position: skeleton.stops[2]; color: skeleton.base }
    }
}
