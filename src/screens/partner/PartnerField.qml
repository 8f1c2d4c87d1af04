import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// A single-line field of the buddy sheets: an optional label above, an
// optional leading icon, a placeholder, and a clear button while it holds
// text and has the focus.
Column {
    id: field

    property string label
    property string placeholder
    property string icon
    property alias text: input.text
    property alias input: input
    property int maximumLength: 32767
    property bool numeric: false
    property bool centered: false
    property bool bold: false
    property real letterSpacing: 0

    signal edited(string text)
    signal accepted()

    spacing: 6

    DsText {
        visible: field.label !== ""
        text: field.label
        size: 13
        color: Theme.textSecondary
    }
    Rectangle {
        width: field.width
        height: 48
        radius: 12
        color: Theme.inputBg
        border.width: input.activeFocus ? 1.5 : 1
        border.color: input.activeFocus ? "#6B7FD7" : Theme.cardBorderColor

        DsIcon {
            id: lead
            visible: field.icon !== ""
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            iconSet: "material"
            size: 18
            color: Theme.textTertiary
        }
        TextInput {
            id: input
            objectName: field.objectName + "Input"
            x: lead.visible ? 40 : 14
            width: parent.width - x - 40
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            color: Theme.textPrimary
            selectionColor: "#6B7FD7"
            selectByMouse: true
            maximumLength: field.maximumLength
            horizontalAlignment: field.centered ? TextInput.AlignHCenter : TextInput.AlignLeft
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize(field.bold ? 18 : 15, Theme.textScale)
            font.weight: field.bold ? Font.Bold : Font.Normal
            font.letterSpacing: field.letterSpacing
            inputMethodHints: field.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
            onTextEdited: field.edited(text)
            onAccepted: field.accepted()

            DsText {
                anchors.fill: parent
                visible: input.text === ""
                text: field.placeholder
                size: 15
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: field.centered ? Text.AlignHCenter : Text.AlignLeft
                color: Theme.textQuaternary
            }
        }
        DsIcon {
            objectName: field.objectName + "Clear"
            visible: input.text !== "" && input.activeFocus
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "cancel"
            iconSet: "material"
            size: 18
            color: Theme.textTertiary
            TapHandler {
                onTapped: {
                    input.clear()
                    field.edited("")
                }
            }
        }
        TapHandler {
            onTapped: input.forceActiveFocus()
        }
    }
}
