import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// An outlined, dense text field of the course form with its label and a
// leading icon; `error` shows under it.
Column {
    id: field

    property string label
    property string icon
    property alias text: input.text
    property string error
    property bool readOnly: false
    property int maxLines: 1
    signal edited(string text)
    signal clicked()

    spacing: 4

    Rectangle {
        width: field.width
        height: field.maxLines > 1 ? 24 * field.maxLines + 20 : 48
        radius: 10
        color: Theme.inputBg
        border.width: input.activeFocus ? 1.5 : 1
        border.color: field.error.length > 0 ? "#C75B5B" : (input.activeFocus ? "#6B7FD7" : Theme.cardBorderColor)

        // A press on the field's margin or icon puts the cursor at the
        // nearest place of the text (inside, the text takes it).
        MouseArea {
            anchors.fill: parent
            enabled: !field.readOnly
            cursorShape: Qt.IBeamCursor
            onPressed: (mouse) => {
                const at = mapToItem(input, mouse.x, mouse.y)
                input.forceActiveFocus()
                input.cursorPosition = input.positionAt(at.x, at.y)
            }
        }
        DsIcon {
            id: leading
            x: 12
            y: field.maxLines > 1 ? 14 : (parent.height - height) / 2
            name: field.icon
            size: 18
            color: Theme.textTertiary
        }
        DsText {
            x: leading.x + leading.width + 10
            y: field.maxLines > 1 ? 14 : (parent.height - height) / 2
            visible: input.text.length === 0
            text: field.label
            color: Theme.textTertiary
            size: 14
        }
        TextEdit {
            id: input
            x: leading.x + leading.width + 10
            y: 12
            width: parent.width - x - 12
            height: parent.height - 24
            verticalAlignment: field.maxLines > 1 ? TextEdit.AlignTop : TextEdit.AlignVCenter
            readOnly: field.readOnly
            wrapMode: field.maxLines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
            clip: true
            color: Theme.textPrimary
            selectionColor: "#6B7FD7"
            font.pixelSize: Theme.textSize(14, Theme.textScale)
            textFormat: TextEdit.PlainText
            activeFocusOnTab: !field.readOnly
            Keys.onReturnPressed: (event) => { event.accepted = field.maxLines === 1 }
            onTextChanged: if (!field.readOnly) field.edited(text)
        }
        TapHandler {
            enabled: field.readOnly
            onTapped: field.clicked()
        }
    }
    DsText {
        visible: field.error.length > 0
        text: field.error
        size: 12
        color: "#C75B5B"
    }
}
