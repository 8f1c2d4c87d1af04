import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The workbench's keyboard focus ring: while something inside has focus
// that arrived from the keyboard, a 2-px ring 1 px outside the content.
// The scope itself takes no focus and is skipped by Tab.
FocusScope {
    id: scope

    default property alias content: holder.data
    property real radius: 6

    activeFocusOnTab: false
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        radius: scope.radius
        color: "transparent"
        border.width: 2
        border.color: FocusHighlight.ring(Theme.dark)
        visible: FocusHighlight.showRing(scope.activeFocus, FocusHighlight.keyboardMode, true)
    }
}
