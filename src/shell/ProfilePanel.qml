import QtQuick
import Brenmoor

// The profile block of the drawer (compact). A stand-in until the profile
// pages bring their own: the header, the goal card and a short menu. Every
// action that leaves the drawer first signals `close` (the drawer shuts
// itself when it listens) and then navigates.
Item {
    id: panel

    property bool compact: true
    // Before an action leaves the drawer.
    signal close()

    implicitHeight: content.implicitHeight + 32
    height: implicitHeight

    function leaveTo(path) {
        panel.close()
        AppRouter.pushPage(path)
    }

    DesktopSidebarState {
        id: user
    }

    component Card: Rectangle {
        id: card
        default property alias content: inner.data
        signal tapped()
        width: parent ? parent.width : 0
        height: inner.childrenRect.height + 28
        radius: 16
        color: Theme.cardColor
        border.width: 0.8
        border.color: Theme.cardBorderColor
        Item {
            id: inner
            x: 14
            y: 14
            width: parent.width - 28
        }
        TapHandler {
            onTapped: card.tapped()
        }
    }

    Column {
        id: content
        x: 16
        y: 20
        width: parent.width - 32
        spacing: 12

        Card {
            onTapped: panel.leaveTo("/profile")
            Row {
                spacing: 12
                Rectangle {
                    width: 48
                    height: 48
                    radius: 24
                    color: "#5666C4"
                    Text {
                        anchors.centerIn: parent
                        text: user.avatarInitial
                        font.pixelSize: 18
                        font.weight: Font.Bold
                        color: "white"
                        textFormat: Text.PlainText
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DsText { text: user.nameLine; size: 16; font.weight: Font.DemiBold; color: Theme.textStrong }
                    DsText { text: user.uidLine; size: 12; color: Theme.textSecondary }
                }
            }
        }

        Card {
            onTapped: panel.leaveTo("/profile/edit")
            Column {
                spacing: 4
                DsText { text: "学习目标"; size: 12; color: Theme.textSecondary }
                DsText { text: "设定你的目标"; size: 15; font.weight: Font.DemiBold; color: Theme.textStrong }
            }
        }

        Card {
            Column {
                width: parent.width
                Repeater {
                    model: [
                        { "label": "设置", "path": "/settings" },
                        { "label": "通知", "path": "/notifications" },
                        { "label": "关于", "path": "/about" }
                    ]
                    Item {
                        id: row
                        required property var modelData
                        width: parent ? parent.width : 0
                        height: 40
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.label
                            size: 14
                        }
                        DsIcon {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            size: 18
                            color: Theme.textTertiary
                        }
                        TapHandler {
                            onTapped: panel.leaveTo(row.modelData.path)
                        }
                    }
                }
            }
        }
    }
}
