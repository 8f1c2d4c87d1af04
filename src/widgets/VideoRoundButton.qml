import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A round dark button of the video player with one white icon.
Item {
    id: button

    property string icon
    property string label
    property real diameter: 34
    property real iconSize: 20
    // No dark disc: the icon alone.
    property bool plain: false
    property color tint: plain ? Theme.textPrimary : "white"
    readonly property bool hovered: hover.hovered

    signal tap()

    width: diameter
    height: diameter
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: !button.plain
        color: Qt.rgba(0, 0, 0, 0.5)
    }
    DsIcon {
        anchors.centerIn: parent
        name: button.icon
        size: button.iconSize
        color: button.tint
    }
    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.tap()
    }
}
