import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A button of the assistant's cards: "filled" (accent fill, white text),
// "outlined" (accent border) or "text" (accent text only).
Rectangle {
    id: button

    property string label
    property string variant: "filled"
    property string icon
    property bool busy: false
    readonly property bool filled: variant === "filled"

    signal clicked()

    implicitWidth: row.implicitWidth + (variant === "text" ? 8 : 28)
    implicitHeight: variant === "text" ? 28 : 36
    radius: variant === "text" ? 6 : 10
    color: filled ? Theme.accentColor : "transparent"
    border.width: variant === "outlined" ? 1 : 0
    border.color: Theme.accentColor
    opacity: enabled ? 1.0 : 0.45

    Accessible.role: Accessible.Button
    Accessible.name: label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        // Built only while busy: a column of cards carries many buttons.
        Loader {
            active: button.busy
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: DsSpinner {
                size: 14
                color: "white"
            }
        }
        DsIcon {
            visible: !button.busy && button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            iconSet: "material"
            size: 16
            color: button.filled ? "white" : Theme.accentColor
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            size: 13
            font.weight: Font.DemiBold
            color: button.filled ? "white" : Theme.accentColor
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
