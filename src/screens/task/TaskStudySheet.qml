import QtQuick
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// The study sheet of one task, drawn inside the sheet layer: a drag handle,
// the header, the scrolling body of the current stage and the action row.
// Every rule is TaskStudySheetController's; this file draws.
Item {
    id: sheetView

    required property taskModel task
    required property SheetRequest sheet

    readonly property TaskStudySheetController controller: ctl
    readonly property color orange: "#E8892B"
    readonly property color purple: "#8B5CF6"
    readonly property color indigo: "#5B6CD9"
    readonly property color danger: "#D64545"
    readonly property color success: Theme.statusSuccess

    implicitHeight: 14 + 4 + 12 + header.implicitHeight + 12 + bodyContent.implicitHeight + 14
                    + actionRow.height + 16

    TaskStudySheetController {
        id: ctl
        task: sheetView.task
        sheet: sheetView.sheet
    }
    Component.onCompleted: ctl.start()

    // ---- drag handle ---------------------------------------------------------
    Rectangle {
        id: handle
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        width: 36
        height: 4
        radius: 2
        color: Theme.dividerColor
    }

    // ---- header ----------------------------------------------------------------
    Column {
        id: header
        objectName: "sheetHeader"
        x: 20
        y: handle.y + handle.height + 12
        width: parent.width - 40
        spacing: 8

        Row {
            width: parent.width
            spacing: 8

            Rectangle {
                id: pill
                objectName: "stagePill"
                height: 24
                width: pillText.implicitWidth + 20
                radius: 12
                color: Theme.tint(Theme.accentColor, Theme.dark)
                DsText {
                    id: pillText
                    anchors.centerIn: parent
                    text: ctl.stageLabel
                    size: 12
                    font.weight: Font.DemiBold
                    color: ctl.stageSucceeded ? sheetView.success : Theme.accentColor
                }
            }
            DsText {
                objectName: "sheetCourse"
                anchors.verticalCenter: pill.verticalCenter
                visible: ctl.courseName.length > 0
                width: parent.width - pill.width - 8
                text: ctl.courseName
                size: 13
                color: Theme.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        DsText {
            objectName: "sheetTitle"
            width: parent.width
            text: ctl.title
            size: 22
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
    }

    // ---- body ------------------------------------------------------------------
    Flickable {
        id: body
        objectName: "sheetBody"
        x: 20
        y: header.y + header.height + 12
        width: parent.width - 40
        height: Math.max(0, actionRow.y - 14 - y)
        contentWidth: width
        contentHeight: bodyContent.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: bodyContent
            width: body.width
            implicitHeight: ctl.loading && !ctl.hasError ? preparing.implicitHeight + 48
                          : ctl.hasError ? failure.implicitHeight + 48
                          : ctl.stage === TaskStudySheetController.Learn ? learn.implicitHeight
                          : ctl.stage === TaskStudySheetController.Quiz ? quiz.implicitHeight
                          : graded.implicitHeight
            height: implicitHeight

            // Fetching the pack.
            Column {
                id: preparing
                objectName: "sheetPreparing"
                visible: ctl.loading && !ctl.hasError
                anchors.centerIn: parent
                spacing: 12
                DsSpinner { anchors.horizontalCenter: parent.horizontalCenter; running: preparing.visible }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "阿澄正在为这项任务准备学习内容…"
                    color: Theme.textSecondary
                }
            }

            // The fetch failed.
            Column {
                id: failure
                objectName: "sheetError"
                visible: ctl.hasError
                anchors.centerIn: parent
                width: parent.width
                spacing: 10
                DsIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "warning_amber"
                    size: 32
                    color: sheetView.orange
                }
                DsText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: ctl.error
                    color: Theme.textSecondary
                }
            }

            TaskSheetLearn {
                id: learn
                width: parent.width
                visible: !ctl.loading && !ctl.hasError && ctl.stage === TaskStudySheetController.Learn
                controller: ctl
            }

            TaskSheetQuiz {
                id: quiz
                width: parent.width
                visible: !ctl.loading && !ctl.hasError && ctl.stage === TaskStudySheetController.Quiz
                controller: ctl
            }

            TaskSheetGraded {
                id: graded
                width: parent.width
                visible: !ctl.loading && !ctl.hasError && ctl.stage === TaskStudySheetController.Graded
                controller: ctl
            }
        }
    }

    // ---- action row ------------------------------------------------------------
    Item {
        id: actionRow
        objectName: "sheetActions"
        x: 20
        width: parent.width - 40
        height: ctl.action === TaskStudySheetController.None ? 0 : 48
        y: sheetView.height - 16 - height

        DsButton {
            objectName: "retryButton"
            visible: ctl.action === TaskStudySheetController.Retry
            width: parent.width
            height: 48
            expand: true
            label: "重试"
            onPressed: ctl.retry()
        }
        DsButton {
            objectName: "startQuizButton"
            visible: ctl.action === TaskStudySheetController.StartQuiz
            width: parent.width
            height: 48
            expand: true
            label: ctl.learnButtonText
            onPressed: ctl.startQuiz()
        }
        DsButton {
            objectName: "submitButton"
            visible: ctl.action === TaskStudySheetController.Submit
            width: parent.width
            height: 48
            expand: true
            label: "提交判分"
            enabled: ctl.allAnswered
            loading: ctl.submitting
            onPressed: ctl.submit()
        }
        Rectangle {
            objectName: "finishButton"
            visible: ctl.action === TaskStudySheetController.Finish
            anchors.fill: parent
            radius: 24
            color: sheetView.success
            DsText {
                anchors.centerIn: parent
                text: "完成"
                size: 15
                font.weight: Font.DemiBold
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: ctl.finish()
            }
        }
        Row {
            visible: ctl.action === TaskStudySheetController.RelearnOrRetake
            anchors.fill: parent
            spacing: 12

            Rectangle {
                objectName: "relearnButton"
                width: (parent.width - 12) / 2
                height: 48
                radius: 24
                color: "transparent"
                border.width: 1.5
                border.color: Theme.accentColor
                DsText {
                    anchors.centerIn: parent
                    text: "再学一遍"
                    size: 15
                    font.weight: Font.DemiBold
                    color: Theme.accentColor
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ctl.relearn()
                }
            }
            Rectangle {
                objectName: "retakeButton"
                width: (parent.width - 12) / 2
                height: 48
                radius: 24
                color: Theme.accentColor
                DsText {
                    anchors.centerIn: parent
                    text: "换题再考"
                    size: 15
                    font.weight: Font.DemiBold
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ctl.retake()
                }
            }
        }
    }
}
