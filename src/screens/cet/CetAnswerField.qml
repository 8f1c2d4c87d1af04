import QtQuick
import QtQuick.Controls
import Brenmoor.Cet
import Brenmoor.Core

// The centred answer field of a typed item: no predictive text, Enter
// submits. Its text is the state's `input`.
TextField {
    id: field

    property CetPracticeController practice
    property real textSize: 17

    height: 50
    horizontalAlignment: TextInput.AlignHCenter
    text: practice ? practice.input : ""
    onTextEdited: if (practice) practice.input = text
    onAccepted: if (practice) practice.submitFill()
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhPreferLatin
    color: Theme.textPrimary
    placeholderTextColor: Theme.textTertiary
    font.pixelSize: Theme.textSize(field.textSize, Theme.textScale)
    background: Rectangle {
        radius: 14
        color: Theme.inputBg
        border.width: field.activeFocus ? 1.5 : 1
        border.color: field.activeFocus ? "#6B7FD7" : Theme.cardBorderColor
    }
}
