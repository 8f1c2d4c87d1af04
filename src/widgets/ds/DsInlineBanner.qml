import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A one-line notice across the top of a pane, with an action.
Rectangle {
    id: banner

    property string title
    property string tone: "info"
    property string message
    property string actionLabel
    readonly property color toneColor: Theme.bannerColor(tone, Theme.dark)
    readonly property string toneIcon: tone === "info" ? "info_outline"
                                     : tone === "warning" ? "warning_amber_rounded"
                                     : "error_outline"

    signal action()

    implicitHeight: 44
    implicitWidth: 320
    color: Theme.withOpacity(toneColor, 0.08)

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.8
        color: Theme.withOpacity(banner.toneColor, 0.2)
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 0

        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: banner.toneIcon
            iconSet: "material"
            size: 14
            color: banner.toneColor
        }
        Item { width: 7; height: 1 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 14 - 7 - actionButton.width
            DsText {
                width: parent.width
                text: banner.title
                size: 12
                font.weight: Font.Medium
                color: banner.toneColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DsText {
                width: parent.width
                visible: banner.message.trim().length > 0
                text: banner.message
                size: 11
                color: Theme.withOpacity(banner.toneColor, 0.85)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item {
            id: actionButton
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(48, actionText.implicitWidth + 16)
            height: 28
            DsText {
                id: actionText
                anchors.centerIn: parent
                text: banner.actionLabel
                size: 12
                color: banner.toneColor
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.action()
            }
        }
    }
}
