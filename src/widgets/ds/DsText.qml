import QtQuick
import Brenmoor

// Text of the kit: plain text, the desktop size ladder and the user's scale.
Text {
    property real size: 14

    font.pixelSize: Theme.textSize(size, Theme.textScale)
    color: Theme.textPrimary
    textFormat: Text.PlainText
}
