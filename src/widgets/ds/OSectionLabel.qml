import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A quiet section label with an optional action at the right.
Item {
    id: label

    property string title
    property string actionLabel
    property real leftPadding: 0
    property real topPadding: 0
    property real rightPadding: 0
    property real bottomPadding: 10

    signal action()

    implicitWidth: 240
    implicitHeight: Math.max(caption.implicitHeight, actionRow.implicitHeight) + topPadding + bottomPadding

    OCaps {
        id: caption
        x: label.leftPadding
        y: label.topPadding
        width: label.width - label.leftPadding - label.rightPadding
               - (actionRow.visible ? actionRow.width : 0)
        text: label.title
        color: Theme.textSecondary
        spacing: 1.5
        elide: Text.ElideRight
    }

    Row {
        id: actionRow
        visible: label.actionLabel.length > 0
        anchors.right: parent.right
        anchors.rightMargin: label.rightPadding
        y: label.topPadding
        spacing: 2
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: label.actionLabel
            size: 12
            color: Theme.textTertiary
        }
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 11
            color: Theme.textTertiary
        }
    }

    MouseArea {
        x: actionRow.x
        y: actionRow.y
        width: actionRow.width
        height: actionRow.height
        visible: actionRow.visible
        cursorShape: Qt.PointingHandCursor
        onClicked: label.action()
    }
}
