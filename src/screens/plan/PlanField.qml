import QtQuick
import Brenmoor.Plan
import Brenmoor.Core
import Brenmoor.Kit

// An outlined single-line field of the generation sheet, its label above
// the line.
Column {
    id: field

    property string label
    property alias text: input.text
    property bool numeric: false
    signal edited(string text)

    spacing: 6

    DsText {
        text: field.label
        size: 13
        color: Theme.textSecondary
    }
    Rectangle {
        width: field.width
        height: 46
        radius: 10
        color: Theme.inputBg
        border.width: input.activeFocus ? 1.5 : 1
        border.color: input.activeFocus ? "#6B7FD7" : Theme.cardBorderColor

        TextInput {
            id: input
            objectName: "planFieldInput"
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            color: Theme.textPrimary
            selectionColor: "#6B7FD7"
            selectByMouse: true
            font.pixelSize: Theme.textSize(15, Theme.textScale)
            inputMethodHints: field.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            onTextEdited: field.edited(text)
        }
        TapHandler {
            onTapped: input.forceActiveFocus()
        }
    }
}
