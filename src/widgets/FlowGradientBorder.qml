import QtQuick
import Brenmoor

// A border of flowing colour over its content: a 1.6-px stroke inside the
// content's rounded rectangle, painted with a sweep gradient that turns
// once every `period` ms.
Item {
    id: root

    default property alias content: holder.data
    property real borderRadius: 22
    property real strokeWidth: 1.6
    property int period: 4000
    property var colors: ["#D95B6CFF", "#D99B5BFF", "#D95AC8FA", "#D95B6CFF"]
    property real turn

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    NumberAnimation on turn {
        from: 0
        to: 1
        duration: root.period
        loops: Animation.Infinite
        running: root.visible
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    FlowBorderItem {
        anchors.fill: parent
        progress: root.turn
        colors: root.colors
        strokeWidth: root.strokeWidth
        radius: root.borderRadius
    }
}
