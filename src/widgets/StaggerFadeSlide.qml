import QtQuick
import Brenmoor.Kit

// A list item's entrance: it waits 90 ms per place in the list (at most
// 720 ms), then over 450 ms fades in and rises from 0.35 of its own height
// below its place. Until then it is invisible and lowered.
Item {
    id: root

    default property alias content: holder.data
    property int index: 0

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    StaggerFadeSlideState {
        id: entrance
        index: root.index
    }

    Item {
        id: holder
        anchors.fill: parent
        opacity: entrance.opacity
        transform: Translate {
            y: entrance.slideFraction * holder.height
        }
    }
}
