pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A row of day slots of equal width with 2-px gaps: 1 accent, 2 accent at
// 0.45, 3 orange, anything else an empty day.
Item {
    id: dayBar

    property var slots: []
    readonly property int count: slots ? slots.length : 0

    implicitWidth: 200
    implicitHeight: 14

    Row {
        anchors.fill: parent
        spacing: 2

        Repeater {
            model: dayBar.slots

            Rectangle {
                required property var modelData
                width: dayBar.count > 0 ? (dayBar.width - 2 * (dayBar.count - 1)) / dayBar.count : 0
                height: dayBar.height
                radius: 4
                color: KitStyle.dayBarColor(Number(modelData), Theme.dark)
            }
        }
    }
}
