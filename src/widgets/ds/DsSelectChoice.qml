import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// One choice in DsSelect's list: its text, and for the current choice the
// primary colour with a check mark; a tinted ground under the pointer.
Rectangle {
    id: choice

    required property int index
    required property var modelData
    property bool current: false
    signal picked(int index)

    implicitHeight: 40
    radius: 8
    color: hover.hovered || tap.pressed ? Theme.withOpacity(Theme.primary, 0.10) : "transparent"

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: mark.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: choice.modelData
        font.pixelSize: Theme.textSize(15, Theme.textScale)
        font.family: Theme.fontFamily
        color: choice.current ? Theme.primary : Theme.textPrimary
        elide: Text.ElideRight
    }
    DsIcon {
        id: mark
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: choice.current
        name: "checkmark"
        size: 16
        color: Theme.primary
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        id: tap
        onTapped: choice.picked(choice.index)
    }
}
