import QtQuick
import Brenmoor

// The assistant's desktop workbench, in the window below the title bar.
// This stand-in carries the activity bar that leads back to the other shell
// pages and the title-bar menus; the workbench itself comes with its own
// screen.
Rectangle {
    id: workbench

    // Grows at each of the scaffold's own navigations to "/acheng".
    property int reentryCounter: 0

    color: "#141315"

    ThemeTokens {
        id: darkTokens
        dark: true
        themeColor: Theme.themeColor
    }

    AchengWorkbenchState {
        id: workbenchState
        onCommandChosen: (label) => IOSToast.show(label, false, workbench)
    }

    Component.onCompleted: Qt.callLater(workbenchState.firstFrameDrawn)

    component ActivityButton: Item {
        id: activityButton
        property string icon
        property string label
        property string path
        width: 48
        height: 52
        Accessible.role: Accessible.Button
        Accessible.name: label
        Column {
            anchors.centerIn: parent
            spacing: 3
            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: activityButton.icon
                size: 18
                color: hover.hovered ? darkTokens.textPrimary : darkTokens.textSecondary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: activityButton.label
                font.pixelSize: 10
                color: darkTokens.textSecondary
                textFormat: Text.PlainText
            }
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: AppRouter.go(activityButton.path)
        }
    }

    Rectangle {
        id: activityBar
        width: 48
        height: parent.height
        color: "#1A181B"
        Column {
            y: 8
            ActivityButton { icon: "home"; label: "首页"; path: "/home" }
            ActivityButton { icon: "people"; label: "澄区"; path: "/community" }
            ActivityButton { icon: "bar_chart"; label: "数据"; path: "/statistics" }
        }
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: darkTokens.cardBorderColor
        }
    }

    PlaceholderScreen {
        anchors.left: activityBar.right
        anchors.right: parent.right
        height: parent.height
        dark: true
        screenName: "AchengWorkbench"
        args: ({ "reentryCounter": workbench.reentryCounter })
    }
}
