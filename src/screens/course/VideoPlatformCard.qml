import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// One of the two platform cards of the course videos page: an icon, a bold
// title and a one-line subtitle, tinted with its colour.
Rectangle {
    id: card

    property color tint
    property string icon
    property string title
    property string subtitle
    signal activated()

    height: 72
    radius: 14
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.08)
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.25)

    Accessible.role: Accessible.Button
    Accessible.name: title

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        DsIcon { name: card.icon; size: 30; color: card.tint; anchors.verticalCenter: parent.verticalCenter }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 40
            spacing: 3
            DsText { width: parent.width; text: card.title; font.weight: Font.Bold; size: 15; elide: Text.ElideRight }
            DsText { width: parent.width; text: card.subtitle; size: 12; color: Theme.textSecondary; elide: Text.ElideRight }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.activated()
    }
}
