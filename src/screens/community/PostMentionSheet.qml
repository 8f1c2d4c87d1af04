pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// "@ 提及成员": the members the user follows, one tick row each, and
// "确定". However the sheet closes, the page takes the ticks.
Item {
    id: sheetView

    property SheetRequest sheet: null
    property MentionSelection selection: null
    readonly property color accent: "#6B7FD7"

    implicitHeight: Math.min(Window.height * 0.65, 14 + 4 + 14 + title.implicitHeight + 10 + list.contentHeight + 12 + 44 + 24)

    Rectangle {
        id: handle
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        width: 36
        height: 4
        radius: 2
        color: Theme.dividerColor
    }
    DsText {
        id: title
        anchors.horizontalCenter: parent.horizontalCenter
        y: handle.y + handle.height + 14
        text: "@ 提及成员"
        size: 17
        font.weight: Font.DemiBold
    }

    ListView {
        id: list
        objectName: "mentionList"
        anchors.top: title.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: done.top
        anchors.bottomMargin: 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        model: sheetView.selection ? sheetView.selection.candidates : []
        delegate: DsPress {
            id: row
            required property mentionCandidate modelData
            readonly property bool ticked: sheetView.selection !== null && sheetView.selection.revision >= 0
                                           && sheetView.selection.isSelected(modelData.userId)
            objectName: "mentionRow_" + modelData.userId
            width: list.width
            height: 48
            pressedScale: 0.99
            haptic: false
            onTap: sheetView.selection.toggle(row.modelData.userId)

            DsText {
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.right: tick.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: row.modelData.nickname
                size: 15
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Rectangle {
                id: tick
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: row.ticked ? sheetView.accent : "transparent"
                border.width: row.ticked ? 0 : 1.5
                border.color: Theme.textTertiary
                DsIcon {
                    anchors.centerIn: parent
                    visible: row.ticked
                    name: "check"
                    size: 15
                    color: "white"
                }
            }
            OHairline {
                anchors.bottom: parent.bottom
                width: parent.width
            }
        }
    }

    DsButton {
        id: done
        objectName: "mentionDone"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 24
        height: 44
        label: "确定"
        onPressed: {
            if (sheetView.sheet)
                sheetView.sheet.close(true)
        }
    }
}
