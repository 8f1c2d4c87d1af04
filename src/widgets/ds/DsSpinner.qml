pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A small iOS-style activity indicator: twelve ticks fading round a circle.
Item {
    id: spinner

    property color color: Theme.textSecondary
    property real size: 20
    property bool running: true
    // Rests with the page's ambience when no one uses the app: for a spinner
    // that shows a state loaded earlier, not work the app is doing.
    property bool ambient: false
    readonly property int step: Math.floor(turn.phase * 12)

    implicitWidth: size
    implicitHeight: size

    DecorativeMotion {
        id: turn
        objectName: "spinnerTurn"
        item: spinner
        running: spinner.running
        ambient: spinner.ambient
        period: 1000
    }

    Repeater {
        model: 12
        Rectangle {
            id: tick
            required property int index
            x: spinner.width / 2 - width / 2
            y: 0
            width: Math.max(1.5, spinner.size * 0.09)
            height: spinner.size * 0.28
            radius: width / 2
            color: spinner.color
            opacity: 0.25 + 0.75 * (((index - spinner.step + 12) % 12) / 11)
            transform: Rotation {
                origin.x: tick.width / 2
                origin.y: spinner.height / 2
                angle: tick.index * 30
            }
        }
    }
}
