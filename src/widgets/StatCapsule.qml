import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A value-and-label pill: the value in 13-px semibold, then the label.
Rectangle {
    id: capsule

    property string value
    property string label

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: KitStyle.capsuleFill(Theme.dark)
    border.width: 1
    border.color: Theme.cardBorderColor

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.value
            size: 13
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.label
            size: 12
            color: Theme.textSecondary
        }
    }
}
