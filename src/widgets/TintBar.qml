import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A thin progress bar: the accent fill covers `value` (clamped to 0..1) of
// a translucent track, everything inside the bar's rounded shape.
Item {
    id: bar

    property real value: 0
    readonly property real fillWidth: width * KitStyle.tintBarFraction(value)

    implicitWidth: 120
    implicitHeight: 5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: KitStyle.tintBarTrack(Theme.dark)
    }

    // The fill is cut square by the bar's shape except where the bar itself
    // is round: its left end, and its right end when full.
    Rectangle {
        width: bar.fillWidth
        height: bar.height
        radius: height / 2
        color: Theme.accentColor
        visible: bar.fillWidth > 0
    }
    Rectangle {
        x: Math.max(0, bar.fillWidth - bar.height / 2)
        width: Math.min(bar.fillWidth, bar.height / 2)
        height: bar.height
        color: Theme.accentColor
        visible: bar.fillWidth > bar.height / 2 && bar.fillWidth < bar.width - bar.height / 2
    }
}
