import QtQuick
import Brenmoor.Course
import Brenmoor.Kit

// A round translucent button of the player's full view.
Rectangle {
    id: button

    property string icon
    signal activated()

    width: 44
    height: 44
    radius: 22
    color: Qt.rgba(0, 0, 0, 0.5)

    Accessible.role: Accessible.Button

    DsIcon { anchors.centerIn: parent; name: button.icon; size: 22; color: "white" }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.activated()
    }
}
