import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A small tinted label with an optional icon.
Item {
    id: chip

    property string label
    property color color: Theme.brand
    property string icon

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10

    DsPress {
        anchors.fill: parent
        pressedScale: 0.94
        haptic: false
        tappable: false

        Rectangle {
            width: chip.width
            height: chip.height
            radius: 8
            color: Theme.tint(chip.color, Theme.dark)

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 4
                DsIcon {
                    visible: chip.icon.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    name: chip.icon
                    size: 11
                    color: chip.color
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.label
                    size: 12
                    font.weight: Font.DemiBold
                    color: chip.color
                }
            }
        }
    }
}
