import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A self-animating loading block: the base colour under the highlight at
// half opacity, crossed by a soft white band once every 1400 ms. It is shown
// only while its load runs, so the band ends with the load.
Item {
    id: box

    property real radius: 0
    property real sweep: shimmer.phase
    readonly property var band: KitStyle.shimmerBand(sweep)

    implicitWidth: parent ? parent.width : 0
    implicitHeight: 12

    // Driven by the decorative clock, at its low rate, while the block is
    // shown.
    DecorativeMotion {
        id: shimmer
        objectName: "shimmerSweep"
        item: box
        period: 1400
    }

    Rectangle {
        anchors.fill: parent
        radius: box.radius
        color: KitStyle.shimmerBase(Theme.dark)
    }

    Rectangle {
        anchors.fill: parent
        radius: box.radius
        color: KitStyle.shimmerHighlight(Theme.dark)
        opacity: 0.5
    }

    Rectangle {
        anchors.fill: parent
        radius: box.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: box.band[0].position; color: Qt.rgba(1, 1, 1, box.band[0].opacity) }
            GradientStop { position: box.band[1].position; color: Qt.rgba(1, 1, 1, box.band[1].opacity) }
            GradientStop { position: box.band[2].position; color: Qt.rgba(1, 1, 1, box.band[2].opacity) }
            GradientStop { position: box.band[3].position; color: Qt.rgba(1, 1, 1, box.band[3].opacity) }
            GradientStop { position: box.band[4].position; color: Qt.rgba(1, 1, 1, box.band[4].opacity) }
        }
    }
}
