import QtQuick
import Brenmoor.Kit

// A row that can be dragged sideways over `background`. A long or fast
// enough drag calls `onTrigger(rect, direction)` with the row's rectangle
// in window coordinates and SpringSwipeArea.StartToEnd or .EndToStart; the
// row always springs back.
SpringSwipeArea {
    id: swipe

    default property alias content: front.data
    property alias background: back.data

    implicitWidth: front.childrenRect.width
    implicitHeight: front.childrenRect.height
    child: front

    Item {
        id: back
        anchors.fill: parent
    }

    Item {
        id: front
        x: swipe.offset
        width: swipe.width
        height: swipe.height
    }
}
