import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// Shown in place of a screen opened without the arguments it needs.
Rectangle {
    id: page

    // The title of the screen that cannot be opened.
    property string title

    // Drawn over the background of what holds it (the shell's, or the
    // app's): no column of its own.
    color: "transparent"

    // Top bar with the title.
    Item {
        id: bar
        width: parent.width
        height: 52
        Item {
            id: back
            width: 44
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            x: 4
            Accessible.role: Accessible.Button
            Accessible.name: "返回"
            DsIcon {
                anchors.centerIn: parent
                name: "arrow_back_ios_new"
                size: 20
                color: Theme.textPrimary
            }
            TapHandler {
                onTapped: AppRouter.popOrGo("/courses")
            }
        }
        DsText {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * 56)
            text: page.title
            size: 17
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 0

        DsIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 44
            color: "#FF9500"
        }
        Item { width: 1; height: 16 }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "页面参数缺失"
            size: 17
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 8 }
        DsText {
            width: parent.width
            text: "该页面需要从上一页进入，请返回重试。"
            size: 15
            color: "#8E8E93"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 24 }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(120, backLabel.implicitWidth + 48)
            height: 44
            radius: 22
            color: backTap.pressed ? Qt.darker(Theme.accentColor, 1.1) : Theme.accentColor
            Accessible.role: Accessible.Button
            Accessible.name: "返回"
            DsText {
                id: backLabel
                anchors.centerIn: parent
                text: "返回"
                size: 15
                font.weight: Font.DemiBold
                color: "white"
            }
            TapHandler {
                id: backTap
                onTapped: AppRouter.popOrGo("/courses")
            }
        }
    }
}
