import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core

// The kit's one-line text field: the input fill, a 1-px outline that shows
// on light and dark grounds alike, and a 2-px outline in the primary colour
// while it has focus; corner radius 12, text 15, hint in the tertiary text
// colour.
TextField {
    id: field

    implicitHeight: 48
    leftPadding: 14
    rightPadding: 14
    color: Theme.textPrimary
    placeholderTextColor: Theme.textTertiary
    selectionColor: Theme.primary
    selectedTextColor: "white"
    font.pixelSize: Theme.textSize(15, Theme.textScale)
    font.family: Theme.fontFamily
    background: Rectangle {
        radius: 12
        color: Theme.inputBg
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.primary : (Theme.dark ? Theme.cardBorderColor : Theme.dividerColor)
    }
}
