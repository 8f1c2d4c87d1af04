pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core
import Brenmoor.Base

// The exam-option sheet of the goal form: one card per option of the
// school and major, the form's remark, the source line and a manual code.
// Every rule is ExamOptionsState's; this file draws.
Item {
    id: sheetView
    objectName: "examOptionsSheet"

    required property SheetRequest sheet
    property var options: []
    property string currentCode
    property string message
    property string catalogYear

    readonly property ExamOptionsState optionsState: opts
    readonly property color accent: "#6B7FD7"

    implicitHeight: (Window.window ? Window.window.height : 800) * 0.82

    ExamOptionsState {
        id: opts
        sheet: sheetView.sheet
        options: sheetView.options
        currentCode: sheetView.currentCode
        catalogYear: sheetView.catalogYear
        Component.onCompleted: opts.start()
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: 36
        height: 4
        radius: 2
        color: Theme.dividerColor
    }

    Column {
        id: head
        x: 24
        y: 28
        width: sheetView.width - 48
        spacing: 8
        DsText { text: "选择初试专业课代码"; size: 18; font.weight: Font.DemiBold }
        DsText {
            width: parent.width
            text: "同一专业不同方向的科目可能不同，请选择与你报考方向一致的组合。"
            size: 13
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        DsText {
            visible: sheetView.message.length > 0
            width: parent.width
            text: sheetView.message
            size: 12
            color: "#C75B5B"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    ListView {
        id: list
        objectName: "examOptionList"
        x: 24
        anchors.top: head.bottom
        anchors.topMargin: 12
        anchors.bottom: sourceText.top
        anchors.bottomMargin: 8
        width: sheetView.width - 48
        clip: true
        spacing: 10
        model: opts.options
        delegate: Rectangle {
            id: card
            required property int index
            required property var modelData
            readonly property examOption option: modelData
            objectName: "examOption_" + index
            width: list.width
            height: cardColumn.implicitHeight + 24
            radius: 12
            color: Theme.cardColor
            border.width: 1
            border.color: opts.isCurrent(card.option) ? sheetView.accent : Theme.cardBorderColor
            Column {
                id: cardColumn
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 4
                Row {
                    spacing: 6
                    DsText { text: card.option.title; size: 15; font.weight: Font.DemiBold; textFormat: Text.PlainText }
                    DsIcon { visible: opts.isCurrent(card.option); name: "check"; size: 18; color: sheetView.accent }
                }
                DsText {
                    width: parent.width
                    text: opts.subjectsLine(card.option)
                    size: 13
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                DsText {
                    visible: text.length > 0
                    width: parent.width
                    text: opts.directionsLine(card.option)
                    size: 12
                    color: Theme.textTertiary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            TapHandler { onTapped: opts.choose(card.index) }
        }
    }
    DsText {
        anchors.centerIn: list
        visible: list.count === 0
        text: "暂无可选代码，请在下方手动填写"
        color: Theme.textSecondary
    }

    DsText {
        id: sourceText
        x: 24
        anchors.bottom: manualRow.top
        anchors.bottomMargin: 10
        width: sheetView.width - 48
        text: opts.sourceLine
        size: 11
        color: Theme.textTertiary
        wrapMode: Text.Wrap
    }

    Row {
        id: manualRow
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        spacing: 10
        Rectangle {
            width: sheetView.width - 48 - 10 - useButton.width
            height: 44
            radius: 12
            color: Theme.inputBg
            border.width: 1
            border.color: manualInput.activeFocus ? sheetView.accent : Theme.cardBorderColor
            DsText {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                visible: manualInput.text.length === 0
                text: "手动输入初试代码"
                color: Theme.textTertiary
                size: 14
            }
            TextInput {
                id: manualInput
                objectName: "examOptionManualInput"
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28
                text: opts.manualCode
                clip: true
                color: Theme.textPrimary
                font.pixelSize: Theme.textSize(14, Theme.textScale)
                onTextEdited: opts.manualCode = text
            }
        }
        Rectangle {
            id: useButton
            objectName: "examOptionManualButton"
            width: useText.implicitWidth + 32
            height: 44
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: opts.manualEnabled ? sheetView.accent : Theme.cardBorderColor
            opacity: opts.manualEnabled ? 1 : 0.5
            DsText { id: useText; anchors.centerIn: parent; text: "手动使用"; color: opts.manualEnabled ? sheetView.accent : Theme.textTertiary }
            TapHandler {
                enabled: opts.manualEnabled
                onTapped: opts.chooseManual()
            }
        }
    }
}
