import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Notification
import Brenmoor.Core
import Brenmoor.Kit

// The daily study reminder: a switch and the time of day; a tap on either
// row (outside the switch) opens the time picker.
Rectangle {
    id: card

    required property NotificationScreenState screenState
    signal pickTime()

    readonly property color indigo: "#6B7FD7"

    implicitHeight: content.implicitHeight + 28
    radius: 14
    color: Theme.cardColor
    border.width: 0.8
    border.color: Theme.hairline

    Column {
        id: content
        x: 16
        y: 14
        width: card.width - 32
        spacing: 10

        Row {
            spacing: 8
            DsIcon {
                name: "notifications_none"
                iconSet: "material"
                size: 18
                color: card.indigo
            }
            DsText {
                text: "本地通知"
                size: 15
                font.weight: Font.DemiBold
            }
        }

        Item {
            objectName: "dailyReminderRow"
            width: parent.width
            height: 48
            TapHandler {
                onTapped: card.pickTime()
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                DsText {
                    text: "每日学习提醒"
                    size: 15
                }
                DsText {
                    text: "每天 " + card.screenState.reminderTimeText + " 提醒查看待办"
                    size: 12
                    color: Theme.textSecondary
                }
            }
            Switch {
                objectName: "dailyReminderSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: card.screenState.reminderEnabled
                onToggled: card.screenState.setReminderEnabled(checked)
            }
        }

        Rectangle {
            width: parent.width
            height: 0.5
            color: Theme.dividerColor
        }

        Item {
            objectName: "reminderTimeRow"
            width: parent.width
            height: 40
            TapHandler {
                onTapped: card.pickTime()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "提醒时间"
                size: 15
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.screenState.reminderTimeText
                    size: 14
                    color: Theme.textSecondary
                }
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    iconSet: "material"
                    size: 18
                    color: Theme.textTertiary
                }
            }
        }
    }
}
