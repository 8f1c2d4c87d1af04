import QtQuick
import Brenmoor.Kit

// A slow breathing scale for a status mark: between 1 and `minScale`, one
// sweep per `period` ms, only while the app and its window are in front
// and animations are allowed; otherwise the mark rests at full size.
Item {
    id: root

    default property alias content: holder.data
    property real minScale: 0.96
    property int period: 2600

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    WbBreathingState {
        id: breath
        minScale: root.minScale
        period: root.period
        item: root
    }

    Item {
        id: holder
        anchors.fill: parent
        scale: breath.scale
    }
}
