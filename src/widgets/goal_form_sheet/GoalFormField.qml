import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A single-line field of the goal form with a hint and no label: typed
// text, or (readOnly) a catalogue value that opens a picker when tapped,
// with `trailing` as its end icon and `busy` for a small progress ring.
Rectangle {
    id: field

    property string hint
    property string text
    property bool readOnly: false
    property bool digitsOnly: false
    property int maxLength: 32767
    property string trailing
    property bool busy: false
    signal edited(string text)
    signal clicked()

    implicitHeight: 46
    radius: 12
    color: Theme.inputBg
    border.width: input.activeFocus ? 1.5 : 1
    border.color: input.activeFocus ? "#6B7FD7" : Theme.cardBorderColor

    DsText {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28 - (field.trailing.length > 0 || field.busy ? 28 : 0)
        visible: input.text.length === 0
        text: field.hint
        color: Theme.textTertiary
        size: 14
        elide: Text.ElideRight
    }
    TextInput {
        id: input
        objectName: field.objectName + "Input"
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28 - (field.trailing.length > 0 || field.busy ? 28 : 0)
        text: field.text
        readOnly: field.readOnly
        maximumLength: field.maxLength
        validator: field.digitsOnly ? digits : null
        inputMethodHints: field.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNone
        clip: true
        color: Theme.textPrimary
        selectionColor: "#6B7FD7"
        font.pixelSize: Theme.textSize(14, Theme.textScale)
        activeFocusOnTab: !field.readOnly
        onTextEdited: field.edited(text)
    }
    RegularExpressionValidator {
        id: digits
        regularExpression: /[0-9]*/
    }
    DsIcon {
        visible: field.trailing.length > 0 && !field.busy
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: field.trailing
        size: 20
        color: Theme.textTertiary
    }
    DsSpinner {
        visible: field.busy
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        size: 18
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
