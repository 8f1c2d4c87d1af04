pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A pill-shaped segmented control: equal segments in list order, the one
// at `selectedIndex` raised in the card colour. A tap on any segment, the
// selected one too, calls `onChanged(index)`.
Rectangle {
    id: control

    property var items: []
    property int selectedIndex: 0
    readonly property int count: items ? items.length : 0

    signal changed(int index)

    implicitWidth: Math.max(120, segments.implicitWidth + 6)
    implicitHeight: 3 + 5 + 17 + 5 + 3
    radius: height / 2
    color: KitStyle.capsuleFill(Theme.dark)
    border.width: 1
    border.color: Theme.cardBorderColor

    Row {
        id: segments
        anchors.fill: parent
        anchors.margins: 3

        Repeater {
            model: control.items

            Rectangle {
                id: segment

                required property int index
                required property string modelData
                readonly property bool chosen: index === control.selectedIndex

                width: control.count > 0 ? segments.width / control.count : 0
                height: segments.height
                radius: height / 2
                color: chosen ? Theme.cardColor : "transparent"

                DsText {
                    anchors.centerIn: parent
                    text: segment.modelData
                    size: 12
                    font.weight: segment.chosen ? Font.DemiBold : Font.Medium
                    color: segment.chosen ? Theme.textPrimary : Theme.textSecondary
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: control.changed(segment.index)
                }
            }
        }
    }
}
