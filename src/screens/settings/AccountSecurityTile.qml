import QtQuick
import Brenmoor.Settings
import Brenmoor.Core
import Brenmoor.Kit

// An action row of the account-security card: icon, title, grey subtitle
// and a chevron, or a small spinner while its action runs.
Item {
    id: tile

    property string icon
    property string title
    property string subtitle
    property bool busy: false
    signal tapped()

    implicitHeight: 64
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: tile.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: hover.hovered ? Theme.inputBg : "transparent"
    }
    DsIcon {
        id: glyph
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: tile.icon
        iconSet: "material"
        size: 22
        color: "#6B7FD7"
    }
    Column {
        anchors.left: glyph.right
        anchors.leftMargin: 14
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        DsText {
            text: tile.title
            size: 15
        }
        DsText {
            text: tile.subtitle
            size: 12
            color: Theme.textTertiary
        }
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        DsIcon {
            anchors.centerIn: parent
            visible: !tile.busy
            name: "chevron_right"
            iconSet: "material"
            size: 18
            color: Theme.textTertiary
        }
        DsSpinner {
            objectName: "tileSpinner"
            anchors.centerIn: parent
            visible: tile.busy
            running: visible
            size: 16
            color: "#6B7FD7"
        }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: tile.tapped()
    }
}
