import QtQuick
import Brenmoor.Kit

// An entrance for a card: after `delay` ms it fades in (fully opaque after
// 60 % of `duration`) while it slides from `offset` (logical pixels) to its
// place, overshooting a little before it settles. It runs once.
Item {
    id: root

    default property alias content: holder.data
    property int delay: 0
    property int duration: 420
    property point offset: Qt.point(0, 14)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    FadeSlideInState {
        id: entrance
        delay: root.delay
        duration: root.duration
        offset: root.offset
    }

    Item {
        id: holder
        anchors.fill: parent
        opacity: entrance.opacity
        transform: Translate {
            x: entrance.translateX
            y: entrance.translateY
        }
    }
}
