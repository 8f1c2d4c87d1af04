import QtQuick
import Brenmoor.Kit

// The red unread badge: a bare dot below 10, the number up to 99, then
// "99+". Callers show it only for counts above 0.
Rectangle {
    id: dot

    property int count: 0
    readonly property string label: KitStyle.unreadDotText(count)

    implicitHeight: 15
    implicitWidth: label === "" ? 15 : Math.max(15, number.implicitWidth + 8)
    radius: 8
    color: "#E5484D"
    border.width: 1.2
    border.color: "white"

    DsText {
        id: number
        anchors.centerIn: parent
        visible: dot.label !== ""
        text: dot.label
        size: 9
        font.weight: Font.Bold
        lineHeight: 1.1
        color: "white"
    }
}
