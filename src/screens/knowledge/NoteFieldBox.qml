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
        y: box.lines > 1 ? 10 : (box.height - contentHeight) / 2
        width: box.width - 24
        height: box.lines > 1 ? box.height - 20 : contentHeight
        wrapMode: box.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
        clip: true
        font.pixelSize: 14
        color: Theme.textPrimary
        selectByMouse: true
        Keys.onReturnPressed: (event) => { event.accepted = box.lines === 1 }
    }
}
