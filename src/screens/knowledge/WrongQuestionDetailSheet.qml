import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// One wrong-answer entry in a bottom sheet: the question, the two answers,
// the analysis and "标记已复习" (closes with "review"). The sheet opens at
// 0.7 of the height it may take; its top strip drags it between 0.5 and 0.9.
Item {
    id: sheetView
    objectName: "wrongDetailSheet"

    required property SheetRequest sheet
    property wrongQuestionDetail detail

    implicitHeight: 360

    Component.onCompleted: {
        if (sheetView.sheet)
            sheetView.sheet.setExtentRange(0.5, 0.7, 0.9)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
        radius: 24
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 10
        width: 36
        height: 5
        radius: 2.5
        color: Theme.dividerColor
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: 28
        anchors.bottomMargin: 84
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 24
            width: sheetView.width - 48
            spacing: 14

            DsText {
                objectName: "detailContent"
                width: parent.width
                text: sheetView.detail.content
                size: 17
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Row {
                objectName: "detailUserAnswer"
                visible: sheetView.detail.hasUserAnswer
                width: parent.width
                DsText { width: 70; text: "我的答案"; color: Theme.textSecondary }
                DsText {
                    width: parent.width - 70
                    text: sheetView.detail.userAnswer
                    color: "#C75B5B"
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
            }
            Row {
                objectName: "detailCorrectAnswer"
                visible: sheetView.detail.hasCorrectAnswer
                width: parent.width
                DsText { width: 70; text: "正确答案"; color: Theme.textSecondary }
                DsText {
                    width: parent.width - 70
                    text: sheetView.detail.correctAnswer
                    color: "#3E9B63"
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
            }
            DsText {
                visible: sheetView.detail.hasAnalysis
                text: "解析"
                size: 15
                font.weight: Font.DemiBold
            }
            DsText {
                objectName: "detailAnalysis"
                visible: sheetView.detail.hasAnalysis
                width: parent.width
                text: sheetView.detail.analysis
                wrapMode: Text.Wrap
                color: Theme.textSecondary
            }
        }
    }

    Rectangle {
        objectName: "markReviewed"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        height: 48
        radius: 24
        color: "#6B7FD7"
        DsText { anchors.centerIn: parent; text: "标记已复习"; color: "white"; size: 16; font.weight: Font.DemiBold }
        TapHandler { onTapped: sheetView.sheet.close("review") }
    }
}
