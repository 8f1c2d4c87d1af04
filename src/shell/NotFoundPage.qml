import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// The page of a routing error (chiefly a location that matches no route).
Rectangle {
    id: page

    // The router's description of the error.
    property string error

    color: Theme.bgSurface

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 0

        DsIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 56
            color: Theme.textQuaternary
        }
        Item { width: 1; height: 16 }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "页面未找到"
            size: 20
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 8 }
        DsText {
            width: parent.width
            text: page.error
            size: 14
            color: Theme.textTertiary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 24 }
        Rectangle {
            id: home
            objectName: "homeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: homeRow.implicitWidth + 40
            height: 44
            radius: 22
            color: homeTap.pressed ? Qt.darker(Theme.accentColor, 1.1) : Theme.accentColor
            Accessible.role: Accessible.Button
            Accessible.name: "返回首页"
            Row {
                id: homeRow
                anchors.centerIn: parent
                spacing: 6
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "home"
                    size: 18
                    color: "white"
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "返回首页"
                    size: 15
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
            TapHandler {
                id: homeTap
                onTapped: AppRouter.go("/home")
            }
        }
    }
}
