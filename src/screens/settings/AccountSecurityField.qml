import QtQuick
import Brenmoor.Settings
import Brenmoor.Core
import Brenmoor.Kit

// An obscured password field of the change-password popup.
Rectangle {
    id: field

    property string placeholder
    property alias text: input.text
    function clear(): void { input.clear() }
    function focusInput(): void { input.forceActiveFocus() }

    implicitHeight: 48
    radius: 12
    color: Theme.inputBg
    border.width: input.activeFocus ? 1.5 : 1
    border.color: input.activeFocus ? "#6B7FD7" : Theme.dividerColor

    TextInput {
        id: input
        objectName: field.objectName + "Input"
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        verticalAlignment: TextInput.AlignVCenter
        echoMode: TextInput.Password
        passwordCharacter: "•"
        font.pixelSize: 15
        color: Theme.textPrimary
        selectByMouse: true
        clip: true
    }
    DsText {
        anchors.left: input.left
        anchors.verticalCenter: parent.verticalCenter
        visible: input.text.length === 0
        text: field.placeholder
        size: 15
        color: Theme.textTertiary
    }
}
