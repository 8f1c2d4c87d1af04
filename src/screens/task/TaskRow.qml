import QtQuick
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit

// One task in the list: the done circle, the title with its meta line and
// a chevron, with a hairline under every row but the last of its section.
// The rows of a section together draw one glass card (radius 16): the first
// rounds its top, the last its bottom.
// The list reuses rows: everything a row draws, its name included, follows
// its required properties, so a row taken back from the pool for another
// task keeps nothing of the one before.
Item {
    id: row

    required property TaskListController controller
    required property double taskId
    required property string title
    required property bool done
    required property string meta
    required property bool first
    required property bool last

    objectName: "taskRow_" + taskId
    implicitHeight: 60
    height: implicitHeight
    clip: true

    Rectangle {
        readonly property real overhang: 24
        y: row.first ? 0 : -overhang
        width: row.width
        height: row.height + (row.first ? 0 : overhang) + (row.last ? 0 : overhang)
        radius: 16
        color: KitStyle.glassSurfaceFill(Theme.dark)
        border.width: 1
        border.color: Theme.cardBorderColor
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: row.done ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: row.controller.openTask(row.taskId)
    }

    Rectangle {
        id: circle
        objectName: "taskCircle_" + row.taskId
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 10
        color: row.done ? "#3E9B63" : "transparent"
        border.width: row.done ? 1 : 1.5
        border.color: row.done ? "#3E9B63" : Theme.textTertiary

        DsIcon {
            anchors.centerIn: parent
            visible: row.done
            name: "check"
            size: 14
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            cursorShape: Qt.PointingHandCursor
            onClicked: row.controller.toggleDone(row.taskId)
        }
    }

    Column {
        x: 50
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 50 - 40
        spacing: 3
        DsText {
            width: parent.width
            text: row.title
            size: 15
            elide: Text.ElideRight
            maximumLineCount: 1
            color: row.done ? Theme.textTertiary : Theme.textPrimary
        }
        DsText {
            width: parent.width
            visible: row.meta.length > 0
            text: row.meta
            size: 12
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textTertiary
        }
    }

    DsIcon {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron_right"
        size: 16
        color: Theme.textQuaternary
    }

    OHairline {
        visible: !row.last
        x: 50
        width: parent.width - 50
        anchors.bottom: parent.bottom
    }
}
