import QtQuick
import Brenmoor.Kit

// Pressable content: it shrinks toward `pressedScale` under the pointer and
// springs back on release with a kick that follows the pointer's speed.
// `onTap` runs on a completed tap (after a selection click with `haptic`),
// `onLongPress` on a long press (after a medium impact). Without either
// handler, or with `tappable` off, it does not react at all.
SpringPressArea {
    id: press

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        scale: press.pressScale
    }
}
