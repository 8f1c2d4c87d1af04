import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// A link chip of the note editor: an icon and a one-line label, tinted with
// the accent when a link is set.
Rectangle {
    id: chip

    property string icon
    property string label
    property bool linked: false
    property real maxWidth: 10000
    signal activated()

    readonly property color accent: "#6B7FD7"

    width: Math.min(maxWidth, chipRow.implicitWidth + 24)
    height: 32
    radius: 16
    color: linked ? Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.12) : Theme.inputBg
    border.width: 1
    border.color: linked ? Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.4) : Theme.cardBorderColor

    Row {
        id: chipRow
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        DsIcon {
            id: chipIcon
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 15
            color: chip.linked ? chip.accent : Theme.textTertiary
        }
        DsText {
            objectName: chip.objectName + "Text"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, chip.maxWidth - 24 - chipIcon.width - 6)
            text: chip.label
            size: 13
            color: chip.linked ? chip.accent : Theme.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    TapHandler {
        onTapped: chip.activated()
    }
}
