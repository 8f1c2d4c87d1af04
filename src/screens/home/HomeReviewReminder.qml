import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The reminder of knowledge points due for review: a tap opens the
// assistant chat with "复盘" as the first message.
SpringPress {
    id: reminder

    required property HomeController home
    readonly property color urgent: "#C75B5B"

    objectName: "homeReviewReminder"
    width: parent ? parent.width : 0
    height: 76
    pressedScale: 0.98
    haptic: false
    onTap: reminder.home.startReview()

    GlassLite {
        width: parent.width
        height: parent.height
        radius: 18
        padding: 14

        Item {
            anchors.fill: parent

            Rectangle {
                id: mark
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 10
                color: Qt.rgba(reminder.urgent.r, reminder.urgent.g, reminder.urgent.b, 0.14)

                DsIcon {
                    anchors.centerIn: parent
                    name: "refresh"
                    iconSet: "material"
                    size: 18
                    color: reminder.urgent
                }
            }
            Column {
                anchors.left: mark.right
                anchors.leftMargin: 12
                anchors.right: action.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                DsText {
                    objectName: "homeReviewTitle"
                    width: parent.width
                    text: reminder.home.reviewTitle
                    size: 14
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
                DsText {
                    width: parent.width
                    text: "让阿澄出几道题，帮你把遗忘的点捡回来"
                    size: 12
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                }
            }
            Row {
                id: action
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "开始复盘"
                    size: 13
                    font.weight: Font.Medium
                    color: Theme.accentColor
                }
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    size: 12
                    color: Theme.accentColor
                }
            }
        }
    }
}
