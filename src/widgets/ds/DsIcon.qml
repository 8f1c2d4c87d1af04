import QtQuick
import Brenmoor

// An icon named by its glyph name in the Material or the iOS-style set.
Text {
    property string name
    property real size: 16

    text: Icons.glyph(name)
    font.family: Icons.family
    font.pixelSize: size
    color: Theme.textPrimary
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
