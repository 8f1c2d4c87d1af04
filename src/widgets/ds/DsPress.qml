import QtQuick
import Brenmoor

// Pressable wrapper: while pressed the content shrinks toward
// `pressedScale`; a completed tap gives a selection click (when `haptic`)
// and then emits `tap`. Without `tappable` it does not react to presses.
Item {
    id: press

    default property alias content: holder.data
    property real pressedScale: 0.96
    property bool haptic: true
    property bool tappable: true
    readonly property bool pressed: area.pressed

    signal tap()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: Item.Center
        scale: press.tappable && area.pressed ? press.pressedScale : 1.0
        Behavior on scale {
            SpringAnimation { spring: 5; damping: 0.45; epsilon: 0.001 }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: press.tappable
        cursorShape: press.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (press.haptic)
                HapticFeedback.selectionClick()
            press.tap()
        }
    }
}
