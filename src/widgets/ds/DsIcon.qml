import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// An icon named by its glyph name in the Material or the iOS-style set. A
// Material name ending in "_outlined" is drawn from the outlined style.
Text {
    property string name
    // "material" for a Material glyph name; otherwise iOS-style names first.
    property string iconSet
    property real size: 16

    text: Icons.glyph(name, iconSet)
    font.family: Icons.fontFamily(name, iconSet)
    font.pixelSize: size
    color: Theme.textPrimary
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
