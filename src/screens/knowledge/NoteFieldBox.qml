import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// A plain text box with its label as a placeholder: one line, or `lines`
// lines of wrapping input.
Rectangle {
    id: box

    property string label
    property int lines: 1
    readonly property alias text: input.text

    height: lines > 1 ? 22 * lines + 20 : 44
    radius: 10
    color: Theme.inputBg
    border.width: input.activeFocus ? 1.5 : 1
    border.color: input.activeFocus ? "#6B7FD7" : Theme.cardBorderColor

    // A press on the box's margin puts the cursor at the nearest place of
    // the text (inside, the text takes it).
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: (mouse) => {
            const at = mapToItem(input, mouse.x, mouse.y)
            input.forceActiveFocus()
            input.cursorPosition = input.positionAt(at.x, at.y)
        }
    }
    DsText {
        x: 12
        y: 12
        visible: input.text.length === 0
        text: box.label
        color: Theme.textTertiary
        size: 14
    }
    TextEdit {
        id: input
        objectName: box.objectName + "Input"
        x: 12
        y: 10
        width: box.width - 24
        height: box.height - 20
        verticalAlignment: box.lines > 1 ? TextEdit.AlignTop : TextEdit.AlignVCenter
        wrapMode: box.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
        clip: true
        font.pixelSize: 14
        color: Theme.textPrimary
        selectByMouse: true
        Keys.onReturnPressed: (event) => { event.accepted = box.lines === 1 }
    }
}
