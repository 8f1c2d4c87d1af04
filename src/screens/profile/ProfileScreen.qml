import QtQuick
import Brenmoor.Profile
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Shell

// "/profile": the full profile panel under a bar with back and edit, and
// the sign-out bar at the bottom.
Item {
    id: page

    readonly property ProfileScreenState screenState: profileScreen

    ProfileScreenState {
        id: profileScreen
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 52
        ProfileBarButton {
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: "chevron_left"
            tip: "返回"
            onActivated: profileScreen.goBack()
        }
        ProfileBarButton {
            objectName: "editButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "edit"
            tip: "编辑资料"
            onActivated: profileScreen.edit()
        }
    }

    Flickable {
        id: scroller
        objectName: "profileScroll"
        anchors.top: bar.bottom
        anchors.bottom: logoutBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentHeight: panel.height + 24
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        ProfilePanel {
            id: panel
            objectName: "profilePanel"
            x: Math.max(20, (scroller.width - width) / 2)
            width: Math.min(scroller.width - 40, 720)
            compact: false
        }
    }

    Item {
        id: logoutBar
        objectName: "logoutBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 52
        Accessible.role: Accessible.Button
        Accessible.name: "退出登录"
        Accessible.onPressAction: profileScreen.logout()
        Rectangle {
            width: parent.width
            height: 0.6
            color: Theme.dividerColor
        }
        DsText {
            anchors.centerIn: parent
            text: "退出登录"
            size: 15
            font.weight: Font.Medium
            color: "#C75B5B"
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: profileScreen.logout()
        }
    }
}
