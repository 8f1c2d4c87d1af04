import QtQuick
import Brenmoor.Course
import Brenmoor.Kit

// The video site's sign-in page inside the shell: its home page in the web
// view shared with the player, so the sign-in stays in the view's cookies.
Rectangle {
    id: page

    readonly property VideoSiteLoginState loginState: login
    color: "black"

    VideoSiteLoginState {
        id: login
    }
    Component.onCompleted: login.start()

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 12
        height: 56
        CourseBarButton {
            id: back
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow_back"
            tip: "返回"
            tint: "white"
            onActivated: login.goBack()
        }
        DsText {
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "登录哔哩哔哩"
            color: "white"
            size: 17
            font.weight: Font.DemiBold
        }
        // The way out when the web view cannot start (its hint points here).
        CourseBarButton {
            objectName: "globeButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: login.controller.unavailable
            icon: "language"
            tip: "在浏览器中打开"
            tint: "white"
            onActivated: login.openExternal()
        }
    }
    Rectangle {
        id: strip
        anchors.top: bar.bottom
        width: parent.width
        height: 30
        color: "black"
        DsText {
            anchors.centerIn: parent
            text: "登录成功后返回即可 · 高清画质将自动解锁（Cookie 保存在本机）"
            color: "#FB7299"
            size: 12
        }
    }
    Item {
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        PlatformWebView {
            anchors.fill: parent
            controller: login.controller
        }
        DsSpinner {
            objectName: "loginSpinner"
            anchors.centerIn: parent
            visible: login.loading
            color: "white"
            size: 28
        }
    }
}
