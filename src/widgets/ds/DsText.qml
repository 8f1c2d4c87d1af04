import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// Text of the kit: plain text, the desktop size ladder and the user's scale.
// The size is set in points so that the ladder's half pixels (11.5, 12.5,
// 14.5) are drawn at their size; `pixelSize` is the size in logical pixels.
Text {
    property real size: 14
    readonly property real pixelSize: Theme.textSize(size, Theme.textScale)

    font.pointSize: Theme.textPointSize(size, Theme.textScale)
    color: Theme.textPrimary
    textFormat: Text.PlainText
}
