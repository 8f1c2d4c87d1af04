import QtQuick
import Brenmoor.Auth
import Brenmoor.Core
import Brenmoor.Kit

// A labelled input of the registration and reset pages: leading icon, a
// label that rises when the field holds text or focus, an optional eye
// button, the validator's message and a character counter below.
Item {
    id: field

    property string label
    property string icon
    property string text
    property bool obscure: false
    property string toggleIcon
    property int maximumLength: 32767
    property bool showCounter: false
    property string errorText
    readonly property bool raised: input.activeFocus || input.text.length > 0
    readonly property alias inputActiveFocus: input.activeFocus

    signal edited(string value)
    signal toggled()
    signal submitted()

    function focusInput(): void { input.forceActiveFocus() }

    implicitHeight: box.height + (footer.visible ? footer.height + 6 : 0)

    Rectangle {
        id: box
        width: parent.width
        height: 56
        radius: 12
        color: Theme.inputBg
        border.width: input.activeFocus ? 1.5 : 1
        border.color: field.errorText.length > 0 ? Theme.errorColor
                                                 : input.activeFocus ? Theme.accentColor : Theme.dividerColor

        DsIcon {
            id: leading
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 20
            color: input.activeFocus ? Theme.accentColor : Theme.textSecondary
        }

        DsText {
            id: labelText
            anchors.left: leading.right
            anchors.leftMargin: 12
            y: field.raised ? 7 : (box.height - height) / 2
            text: field.label
            size: field.raised ? 11.5 : 15
            color: field.errorText.length > 0 ? Theme.errorColor
                                              : input.activeFocus ? Theme.accentColor : Theme.textSecondary
            Behavior on y { NumberAnimation { duration: 150 } }
        }

        TextInput {
            id: input
            anchors.left: leading.right
            anchors.leftMargin: 12
            anchors.right: trailing.visible ? trailing.left : parent.right
            anchors.rightMargin: 12
            y: 25
            height: 24
            verticalAlignment: TextInput.AlignVCenter
            // Tab moves on to the next field, as in any desktop form.
            activeFocusOnTab: true
            text: field.text
            echoMode: field.obscure ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            maximumLength: field.maximumLength
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize(15, Theme.textScale)
            color: Theme.textPrimary
            selectionColor: Theme.withOpacity(Theme.accentColor, 0.3)
            selectByMouse: true
            clip: true
            onTextEdited: field.edited(text)
            onAccepted: field.submitted()
        }

        DsIcon {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: field.toggleIcon.length > 0
            name: field.toggleIcon
            size: 20
            color: Theme.textSecondary
            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                cursorShape: Qt.PointingHandCursor
                onClicked: field.toggled()
            }
        }
    }

    Item {
        id: footer
        anchors.top: box.bottom
        anchors.topMargin: 6
        width: parent.width
        height: Math.max(errorLine.implicitHeight, counter.implicitHeight)
        visible: field.errorText.length > 0 || field.showCounter

        DsText {
            id: errorLine
            x: 14
            width: parent.width - 14 - (counter.visible ? counter.width + 8 : 0)
            visible: field.errorText.length > 0
            text: field.errorText
            size: 12
            color: Theme.errorColor
            wrapMode: Text.Wrap
        }
        DsText {
            id: counter
            anchors.right: parent.right
            anchors.rightMargin: 12
            visible: field.showCounter
            text: input.text.length + "/" + field.maximumLength
            size: 12
            color: Theme.textSecondary
        }
    }
}
