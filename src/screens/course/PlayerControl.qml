import QtQuick
import Brenmoor.Course
import Brenmoor.Kit

// A control of the player's bar: an icon over its label; a control that is
// not active is dimmed and ignores taps.
Item {
    id: control

    property string icon
    property string label
    property bool active: true
    signal activated()

    implicitWidth: Math.max(64, text.implicitWidth + 8)
    implicitHeight: 48

    readonly property color tint: active ? "white" : Qt.rgba(1, 1, 1, 0.24)

    Accessible.role: Accessible.Button
    Accessible.name: label

    Column {
        anchors.centerIn: parent
        spacing: 2
        DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: control.icon; size: 24; color: control.tint }
        DsText { id: text; anchors.horizontalCenter: parent.horizontalCenter; text: control.label; size: 12; color: control.tint }
    }
    MouseArea {
        anchors.fill: parent
        enabled: control.active
        cursorShape: control.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: control.activated()
    }
}
