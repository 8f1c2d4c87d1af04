import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The narrow layout's app bar: the menu button that opens the drawer, then
// the bell and the dark-mode switch on the right.
Item {
    id: bar

    required property HomeController home

    width: parent ? parent.width : 0
    height: 56

    Item {
        objectName: "homeMenuButton"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40

        DsIcon {
            anchors.centerIn: parent
            name: "menu"
            iconSet: "material"
            size: 22
            color: Theme.iconStrong
        }
        MouseArea {
            anchors.fill: parent
            onClicked: bar.home.openDrawer()
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter

        HomeBellButton {
            home: bar.home
        }
        HomeThemeButton {
            home: bar.home
        }
    }
}
