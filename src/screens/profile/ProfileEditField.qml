import QtQuick
import Brenmoor.Profile
import Brenmoor.Core
import Brenmoor.Kit

// One field of the profile editor: a leading icon, a label that rises once
// the field holds text or focus, and a hint while it is empty.
Item {
    id: field

    property string label
    property string hint
    property string icon
    property string text
    property int inputHints: Qt.ImhNone
    readonly property bool raised: input.activeFocus || input.text.length > 0

    signal edited(string value)

    implicitHeight: 60

    DsIcon {
        id: leading
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: field.icon
        size: 20
        color: input.activeFocus ? Theme.accentColor : Theme.textSecondary
    }

    DsText {
        id: labelText
        anchors.left: leading.right
        anchors.leftMargin: 14
        y: field.raised ? 8 : (field.height - height) / 2
        text: field.label
        size: field.raised ? 11.5 : 15
        color: input.activeFocus ? Theme.accentColor : Theme.textSecondary
        Behavior on y { NumberAnimation { duration: 150 } }
    }

    DsText {
        anchors.left: input.left
        anchors.verticalCenter: input.verticalCenter
        visible: input.activeFocus && input.text.length === 0
        text: field.hint
        size: 15
        color: Theme.textQuaternary
    }

    TextInput {
        id: input
        objectName: field.objectName + "Input"
        anchors.left: leading.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 27
        height: 24
        verticalAlignment: TextInput.AlignVCenter
        text: field.text
        inputMethodHints: field.inputHints
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize(15, Theme.textScale)
        color: Theme.textPrimary
        selectionColor: Theme.withOpacity(Theme.accentColor, 0.3)
        selectByMouse: true
        clip: true
        onTextEdited: field.edited(text)
    }

    TapHandler {
        onTapped: input.forceActiveFocus()
    }
    HoverHandler {
        cursorShape: Qt.IBeamCursor
    }
}
