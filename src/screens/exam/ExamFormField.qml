import QtQuick
import Brenmoor.Exam
import Brenmoor.Core
import Brenmoor.Kit

// A dense outlined text field of the exam form: the label (inside while
// empty, above once filled), a leading icon, and either typed text or a
// read-only value that opens a picker when tapped.
Item {
    id: field

    property string label
    property string icon
    property string text
    property bool readOnly: false
    property int maxLines: 1
    signal edited(string text)
    signal clicked()

    implicitHeight: box.height + 18

    DsText {
        id: caption
        text: field.label
        size: 12
        color: input.activeFocus ? "#6B7FD7" : Theme.textTertiary
        opacity: input.text.length > 0 ? 1 : 0
    }

    Rectangle {
        id: box
        y: 18
        width: field.width
        height: field.maxLines > 1 ? 22 * field.maxLines + 20 : 44
        radius: 10
        color: Theme.inputBg
        border.width: input.activeFocus ? 1.5 : 1
        border.color: input.activeFocus ? "#6B7FD7" : Theme.cardBorderColor

        DsIcon {
            id: leading
            x: 12
            y: field.maxLines > 1 ? 12 : (parent.height - height) / 2
            name: field.icon
            size: 18
            color: Theme.textTertiary
        }
        DsText {
            x: leading.x + leading.width + 10
            y: field.maxLines > 1 ? 12 : (parent.height - height) / 2
            visible: input.text.length === 0
            text: field.label
            color: Theme.textTertiary
            size: 14
        }
        TextEdit {
            id: input
            objectName: field.objectName + "Input"
            x: leading.x + leading.width + 10
            y: field.maxLines > 1 ? 10 : (parent.height - contentHeight) / 2
            width: parent.width - x - 12
            height: field.maxLines > 1 ? parent.height - 20 : contentHeight
            text: field.text
            readOnly: field.readOnly
            wrapMode: field.maxLines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
            clip: true
            color: Theme.textPrimary
            selectionColor: "#6B7FD7"
            font.pixelSize: Theme.textSize(14, Theme.textScale)
            textFormat: TextEdit.PlainText
            activeFocusOnTab: !field.readOnly
            Keys.onReturnPressed: (event) => { event.accepted = field.maxLines === 1 }
            onTextChanged: {
                if (!field.readOnly && text !== field.text)
                    field.edited(text)
            }
        }
        // A read-only field is a button: the whole box opens its picker.
        MouseArea {
            anchors.fill: parent
            enabled: field.readOnly
            visible: field.readOnly
            cursorShape: Qt.PointingHandCursor
            onClicked: field.clicked()
        }
    }
}
