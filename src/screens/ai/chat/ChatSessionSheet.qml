pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// "对话列表": the chat's sessions, newest first. A tap opens one, a long
// press deletes it (the chat asks first and keeps the companion); the sheet
// closes with {action, id} and the chat runs it (ChatScreenController).
Item {
    id: sheetView

    property SheetRequest sheet: null
    property var rows: []

    readonly property real contentHeight: header.height + 52 + rows.length * 52 + 6 + 52 + 16

    implicitHeight: Math.min(Window.height * 0.7, contentHeight)

    // A floating sheet, 10 from the window's sides and bottom: white in the
    // light theme, the raised surface in the dark one.
    readonly property color surface: Theme.isDark ? Theme.surfaceElevated : "#ffffff"
    onSurfaceChanged: sheetView.askForSurface()
    Component.onCompleted: sheetView.askForSurface()

    function askForSurface() {
        if (!sheetView.sheet)
            return
        sheetView.sheet.surfaceColor = sheetView.surface
        sheetView.sheet.inset = 10
    }

    Column {
        id: header
        width: parent.width
        topPadding: 18
        bottomPadding: 10
        spacing: 4

        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "对话列表"
            size: 17
            font.weight: Font.DemiBold
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "点按切换 · 长按删除"
            size: 13
            color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.5)
        }
    }

    Flickable {
        id: list
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        contentHeight: rowsColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: rowsColumn
            width: list.width

            ChatSheetRow {
                objectName: "newSessionRow"
                width: parent.width
                label: "＋ 新建对话"
                tint: Theme.accentColor
                onTapped: sheetView.sheet.close({ action: "new", id: 0 })
            }
            Repeater {
                model: sheetView.rows
                delegate: ChatSheetRow {
                    required property var modelData
                    objectName: "sessionRow_" + modelData.id
                    width: rowsColumn.width
                    label: modelData.label
                    bold: modelData.current
                    onTapped: sheetView.sheet.close({ action: "select", id: modelData.id })
                    onLongPressed: sheetView.sheet.close({ action: "delete", id: modelData.id })
                }
            }
            Item {
                width: 1
                height: 6
            }
            ChatSheetRow {
                objectName: "cancelRow"
                width: parent.width
                label: "取消"
                divider: false
                onTapped: sheetView.sheet.dismiss()
            }
        }
    }
}
