pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Focus
import Brenmoor.Core
import Brenmoor.Kit

// Today's focus records: a spinner while they load, a note when there are
// none, else a grid of cards (at most 560 wide, 84 high, 10 apart); pull
// down to reload.
Item {
    id: tab

    required property FocusSessionController controller

    DsSpinner {
        objectName: "recordsSpinner"
        visible: tab.controller.loadingRecords
        running: visible
        anchors.centerIn: parent
    }

    DsText {
        objectName: "recordsEmpty"
        visible: !tab.controller.loadingRecords && tab.controller.records.length === 0
        anchors.centerIn: parent
        text: "今天还没有学习记录"
        color: Theme.textSecondary
    }

    GridView {
        id: grid
        objectName: "recordsGrid"
        visible: !tab.controller.loadingRecords && tab.controller.records.length > 0
        anchors.fill: parent
        anchors.margins: 24
        anchors.rightMargin: 14
        readonly property int columns: Math.max(1, Math.ceil((width - 10) / 570))
        cellWidth: Math.min(570, width / columns)
        cellHeight: 94
        clip: true
        model: tab.controller.records
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: {
            if (contentY - originY < -70)
                tab.controller.refreshRecords()
        }

        delegate: Item {
            id: cell
            required property focusRecordCard modelData
            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                objectName: "recordCard"
                width: cell.width - 10
                height: 84
                radius: 14
                color: Theme.cardColor

                Rectangle {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    radius: 10
                    color: Qt.rgba(0.42, 0.5, 0.84, 0.1)
                    DsIcon { anchors.centerIn: parent; name: "timer"; size: 20; color: "#6B7FD7" }
                }
                Column {
                    x: 70
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - (tag.visible ? tag.width + 28 : 16)
                    spacing: 4
                    DsText {
                        width: parent.width
                        text: cell.modelData.title
                        size: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    DsText {
                        text: cell.modelData.subtitle
                        size: 13
                        color: Theme.textSecondary
                    }
                }
                Rectangle {
                    id: tag
                    visible: cell.modelData.focusMode
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: tagText.implicitWidth + 12
                    height: tagText.implicitHeight + 4
                    radius: 4
                    color: Qt.rgba(0.24, 0.61, 0.39, 0.1)
                    Text {
                        id: tagText
                        anchors.centerIn: parent
                        text: "专注"
                        font.pixelSize: 12
                        color: "#3E9B63"
                    }
                }
            }
        }
    }
}
