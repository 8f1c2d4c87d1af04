import QtQuick
import Brenmoor.Focus
import Brenmoor.Kit

// The duration card's minus and plus: an icon in a circle; inert (and
// drawn grey by the caller) while a session runs.
Rectangle {
    id: button

    property string icon
    property bool active: true
    property color iconColor: "#6B7FD7"
    signal tap()

    width: 44
    height: 44
    radius: 22
    color: Qt.rgba(0.42, 0.5, 0.84, active ? 0.1 : 0.04)

    DsIcon {
        anchors.centerIn: parent
        name: button.icon
        size: 22
        color: button.iconColor
    }

    MouseArea {
        anchors.fill: parent
        enabled: button.active
        cursorShape: button.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.tap()
    }
}
