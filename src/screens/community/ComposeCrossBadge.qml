import QtQuick
import Brenmoor.Community
import Brenmoor.Kit

// The small cross at the top-right corner of a compose media tile.
Item {
    id: badge

    signal tap()

    anchors.right: parent.right
    anchors.top: parent.top
    anchors.margins: -5
    width: 22
    height: 22

    Rectangle {
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 10
        color: Qt.rgba(0, 0, 0, 0.6)
        border.width: 1
        border.color: "white"
        DsIcon {
            anchors.centerIn: parent
            name: "close"
            size: 13
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: badge.tap()
    }
}
