import QtQuick
import Brenmoor.Kit

// A small spaced caption.
DsText {
    property real spacing: 1.5

    size: 10
    font.weight: Font.Medium
    font.letterSpacing: spacing
}
