import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// The manual add of the wrong-question book: four fields that start empty,
// "取消" and "保存". The sheet stays open, with what was typed, until the
// server takes the entry.
Item {
    id: sheetView
    objectName: "wrongAddSheet"

    required property SheetRequest sheet
    property WrongQuestionsScreenState owner

    implicitHeight: column.implicitHeight + 48

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
        radius: 16
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 16; color: parent.color }
    }

    Column {
        id: column
        x: 24
        y: 24
        width: sheetView.width - 48
        spacing: 10

        DsText { text: "添加错题"; size: 18; font.weight: Font.DemiBold }
        NoteFieldBox { id: content; objectName: "addContent"; width: parent.width; label: "题目内容"; lines: 3 }
        NoteFieldBox { id: mine; objectName: "addUserAnswer"; width: parent.width; label: "我的答案"; lines: 1 }
        NoteFieldBox { id: right; objectName: "addCorrectAnswer"; width: parent.width; label: "正确答案"; lines: 1 }
        NoteFieldBox { id: analysis; objectName: "addAnalysis"; width: parent.width; label: "错因分析"; lines: 2 }

        Row {
            spacing: 12
            anchors.right: parent.right
            Rectangle {
                objectName: "addCancel"
                width: 96
                height: 42
                radius: 21
                color: Theme.inputBg
                DsText { anchors.centerIn: parent; text: "取消"; size: 15 }
                TapHandler { onTapped: sheetView.sheet.dismiss() }
            }
            Rectangle {
                objectName: "addSave"
                width: 96
                height: 42
                radius: 21
                color: "#6B7FD7"
                opacity: sheetView.owner && sheetView.owner.saving ? 0.6 : 1
                DsText { anchors.centerIn: parent; text: "保存"; size: 15; color: "white" }
                TapHandler {
                    enabled: !(sheetView.owner && sheetView.owner.saving)
                    onTapped: sheetView.owner.saveManual(content.text, mine.text, right.text, analysis.text)
                }
            }
        }
    }
}
