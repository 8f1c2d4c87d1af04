import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// One conversation of the buddy home: avatar, pin mark and name, the last
// message, and at the right the time and the unread badge (or a chevron).
// With unread messages the card takes an accent tint.
SpringPress {
    id: card

    required property int index
    required property var partnerId
    required property string name
    required property string nickname
    required property var avatarUrl
    required property string preview
    required property string timeText
    required property double unreadCount
    required property string badgeText
    required property bool pinned
    required property string accessibleName

    signal opened(int row)
    signal edited(int row)

    readonly property bool unread: unreadCount > 0
    readonly property bool tight: width < 340
    readonly property real avatarSize: tight ? 48 : 52
    readonly property real inset: tight ? 12 : 14

    objectName: "conversation_" + (partnerId === undefined ? "x" + index : partnerId)
    haptic: false
    pressedScale: 0.98
    implicitHeight: face.height + 2 * inset
    height: implicitHeight
    onTap: card.opened(card.index)
    onLongPress: card.edited(card.index)

    Accessible.role: Accessible.Button
    Accessible.name: card.accessibleName

    Rectangle {
        id: box
        width: card.width
        height: card.height
        radius: 20
        color: card.unread
               ? Qt.tint(Theme.cardColor, Theme.withOpacity(Theme.accentColor, Theme.dark ? 0.09 : 0.035))
               : Theme.cardColor
        border.width: 0.5
        border.color: card.unread ? Theme.withOpacity(Theme.accentColor, 0.24) : Theme.cardBorderColor
        Behavior on color { ColorAnimation { duration: 180 } }
        Behavior on border.color { ColorAnimation { duration: 180 } }

        GradientRingAvatar {
            id: face
            x: card.inset
            y: card.inset
            size: card.avatarSize
            nickname: card.nickname
            avatarUrl: card.avatarUrl
        }

        Item {
            id: right
            anchors.right: parent.right
            anchors.rightMargin: card.inset
            y: card.inset
            width: Math.max(timeLabel.implicitWidth, 28)
            height: face.height

            DsText {
                id: timeLabel
                objectName: "time"
                anchors.right: parent.right
                y: 4
                text: card.timeText
                size: 11.5
                color: card.unread ? Theme.textSecondary : Theme.textTertiary
                Behavior on color { ColorAnimation { duration: 180 } }
            }
            Rectangle {
                objectName: "badge"
                visible: card.unread
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                height: 20
                width: Math.max(20, badgeLabel.implicitWidth + 12)
                radius: 10
                color: Theme.dark ? "#FF4C5BB8" : "#FF5666C4"
                DsText {
                    id: badgeLabel
                    anchors.centerIn: parent
                    text: card.badgeText
                    size: 11
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
            DsIcon {
                visible: !card.unread
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                name: "chevron_right"
                iconSet: "material"
                size: 18
                color: Theme.textQuaternary
            }
        }

        Column {
            anchors.left: face.right
            anchors.leftMargin: card.tight ? 10 : 12
            anchors.right: right.left
            anchors.rightMargin: 8
            anchors.verticalCenter: face.verticalCenter
            spacing: 5

            Row {
                width: parent.width
                spacing: 4
                DsIcon {
                    id: pin
                    visible: card.pinned
                    anchors.verticalCenter: parent.verticalCenter
                    name: "push_pin"
                    iconSet: "material"
                    size: 14
                    color: Theme.accentColor
                }
                DsText {
                    objectName: "name"
                    width: parent.width - (pin.visible ? pin.width + 4 : 0)
                    text: card.name
                    size: 15.5
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.textPrimary
                }
            }
            DsText {
                objectName: "preview"
                width: parent.width
                text: card.preview
                size: 13
                font.weight: card.unread ? Font.Medium : Font.Normal
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                color: card.unread ? Theme.textPrimary : Theme.textSecondary
                Behavior on color { ColorAnimation { duration: 180 } }
            }
        }
    }
}
