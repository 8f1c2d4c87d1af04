import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// One user: the avatar (a shield for administrators), nickname with the
// "ADMIN" badge, phone, today's activity chip, the reset and delete buttons
// for users who are not administrators, and the week's figures.
Rectangle {
    id: card

    required property int index
    required property string nickname
    required property string phone
    required property bool isAdmin
    required property bool activeToday
    required property string weekStudy
    required property string tokens
    signal resetRequested(int row)
    signal deleteRequested(int row)

    readonly property color indigo: "#6B7FD7"

    implicitHeight: 112
    radius: 14
    color: Theme.cardColor
    border.width: 0.8
    border.color: Theme.hairline

    Rectangle {
        id: avatar
        x: 14
        y: 14
        width: 42
        height: 42
        radius: 21
        color: card.isAdmin ? card.indigo : "#E0E0E0"
        DsIcon {
            anchors.centerIn: parent
            name: card.isAdmin ? "admin_panel_settings" : "person"
            iconSet: "material"
            size: 22
            color: card.isAdmin ? "white" : "#757575"
        }
    }

    Column {
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 8
        y: 14
        spacing: 3
        Row {
            width: parent.width
            spacing: 6
            DsText {
                id: name
                objectName: "userNickname"
                width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                text: card.nickname
                size: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Rectangle {
                id: badge
                objectName: "adminBadge"
                visible: card.isAdmin
                anchors.verticalCenter: name.verticalCenter
                width: badgeText.implicitWidth + 10
                height: badgeText.implicitHeight + 4
                radius: 4
                color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.10)
                DsText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "ADMIN"
                    size: 10
                    font.weight: Font.DemiBold
                    color: card.indigo
                }
            }
        }
        DsText {
            objectName: "userPhone"
            text: card.phone
            size: 12
            color: Theme.textTertiary
            textFormat: Text.PlainText
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 18
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: chipText.implicitWidth + 14
            height: chipText.implicitHeight + 6
            radius: height / 2
            color: card.activeToday ? Qt.rgba(0x4C / 255, 0xAF / 255, 0x50 / 255, 0.10)
                                    : Qt.rgba(0x9E / 255, 0x9E / 255, 0x9E / 255, 0.10)
            DsText {
                id: chipText
                objectName: "activityChip"
                anchors.centerIn: parent
                text: card.activeToday ? "今日活跃" : "今日未活跃"
                size: 11
                color: card.activeToday ? "#4CAF50" : "#9E9E9E"
            }
        }
        Item {
            objectName: "reset-password-button"
            visible: !card.isAdmin
            width: 32
            height: 32
            Accessible.role: Accessible.Button
            Accessible.name: "重置密码"
            DsIcon {
                anchors.centerIn: parent
                name: "restart_alt"
                iconSet: "material"
                size: 20
                color: card.indigo
            }
            HoverHandler {
                id: resetHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: card.resetRequested(card.index)
            }
            LazyTip {
                tipText: "重置密码"
                shown: resetHover.hovered
            }
        }
        Item {
            objectName: "delete-user-button"
            visible: !card.isAdmin
            width: 32
            height: 32
            Accessible.role: Accessible.Button
            Accessible.name: "删除用户"
            DsIcon {
                anchors.centerIn: parent
                name: "delete_outline"
                iconSet: "material"
                size: 20
                color: "#E57373"
            }
            HoverHandler {
                id: deleteHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: card.deleteRequested(card.index)
            }
            LazyTip {
                tipText: "删除用户"
                shown: deleteHover.hovered
            }
        }
    }

    Row {
        x: 14
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        spacing: 24
        AdminMiniStat {
            icon: "timer"
            label: "本周学习"
            value: card.weekStudy
        }
        AdminMiniStat {
            icon: "token"
            label: "Token用量"
            value: card.tokens
        }
    }
}
