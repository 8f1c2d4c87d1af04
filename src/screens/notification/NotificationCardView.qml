import QtQuick
import Brenmoor.Notification
import Brenmoor.Core
import Brenmoor.Kit

// One notification: the type's icon in its tinted square, the title (bold
// with a red dot while unread), the content and the time. Server texts are
// drawn as plain text.
Item {
    id: view

    required property notificationCard card
    signal tapped()

    implicitHeight: box.height + 10

    Rectangle {
        id: box
        width: view.width
        height: Math.max(72, texts.implicitHeight + 28)
        radius: 14
        color: view.card.unread ? Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.03) : Theme.cardColor
        border.width: 0.8
        border.color: Theme.hairline

        Rectangle {
            id: iconBox
            x: 14
            y: 14
            width: 40
            height: 40
            radius: 10
            color: Qt.rgba(view.card.color.r, view.card.color.g, view.card.color.b, 0.10)
            DsIcon {
                anchors.centerIn: parent
                name: view.card.icon
                iconSet: "material"
                size: 20
                color: view.card.color
            }
        }

        Column {
            id: texts
            anchors.left: iconBox.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 14
            y: 14
            spacing: 4

            Row {
                width: parent.width
                spacing: 6
                DsText {
                    id: title
                    objectName: "notificationTitle"
                    width: Math.min(implicitWidth, parent.width - (dot.visible ? 14 : 0))
                    text: view.card.title
                    size: 15
                    font.weight: view.card.unread ? Font.DemiBold : Font.Normal
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Rectangle {
                    id: dot
                    objectName: "unreadDot"
                    visible: view.card.unread
                    anchors.verticalCenter: title.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: "#F44336"
                }
            }
            DsText {
                objectName: "notificationContent"
                width: parent.width
                text: view.card.content
                size: 13
                color: Theme.textSecondary
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            DsText {
                objectName: "notificationTime"
                text: view.card.timeText
                size: 12
                color: Theme.textQuaternary
                textFormat: Text.PlainText
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: view.tapped()
        }
    }
}
