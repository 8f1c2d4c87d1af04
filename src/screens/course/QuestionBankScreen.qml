pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses/:id/bank": the course's AI bank while it is written, when it
// failed, and when it is ready for practice. Every rule is
// QuestionBankScreenState's; this file draws.
Item {
    id: page

    property double courseId
    property string courseName: "课程题库"
    readonly property QuestionBankScreenState bankState: qbs
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    QuestionBankScreenState {
        id: qbs
        courseId: page.courseId
    }
    Component.onCompleted: qbs.start()

    Row {
        id: bar
        x: 16
        y: 10
        height: 44
        spacing: 8
        CourseBarButton {
            objectName: "backButton"
            icon: "arrow_back"
            tip: "返回"
            onActivated: qbs.goBack()
        }
        DsText {
            objectName: "bankTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: page.courseName
            size: 20
            font.weight: Font.DemiBold
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: 64

        DsSpinner {
            objectName: "bankLoading"
            visible: qbs.loading
            anchors.centerIn: parent
            size: 32
        }

        DsText {
            objectName: "bankMissing"
            visible: !qbs.loading && !qbs.hasBank
            anchors.centerIn: parent
            text: "题库不存在"
            color: Theme.textSecondary
            size: 15
        }

        Column {
            objectName: "bankGenerating"
            visible: !qbs.loading && qbs.view === "generating"
            anchors.centerIn: parent
            spacing: 14
            DsSpinner { anchors.horizontalCenter: parent.horizontalCenter; size: 36; color: page.accent }
            DsText {
                objectName: "bankProgressLine"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qbs.progressLine
                size: 17
                font.weight: Font.DemiBold
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "通常需要 1~2 分钟，请稍候"
                size: 13
                color: Theme.textSecondary
            }
            Rectangle {
                id: track
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200
                height: 6
                radius: 3
                color: Theme.inputBg
                clip: true
                Rectangle {
                    id: fill
                    objectName: "bankProgressBar"
                    readonly property bool indeterminate: qbs.generatingRatio < 0
                    width: indeterminate ? 60 : track.width * qbs.generatingRatio
                    height: parent.height
                    radius: 3
                    color: page.accent
                    x: indeterminate ? -60 + 260 * sliding.phase : 0
                    DecorativeMotion {
                        id: sliding
                        item: fill
                        running: fill.indeterminate
                        period: 1200
                    }
                }
            }
        }

        Column {
            objectName: "bankFailed"
            visible: !qbs.loading && qbs.view === "failed"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 52; color: page.danger }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "题库生成失败"
                size: 18
                font.weight: Font.DemiBold
            }
            DsText {
                visible: qbs.errorMessage.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qbs.errorMessage
                wrapMode: Text.Wrap
                color: Theme.textSecondary
            }
            Rectangle {
                objectName: "regenerateFailed"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160
                height: 44
                radius: 22
                color: page.accent
                DsText { anchors.centerIn: parent; text: "重新生成"; color: "white"; size: 15; font.weight: Font.DemiBold }
                TapHandler { onTapped: qbs.regenerate() }
            }
        }

        Column {
            objectName: "bankReady"
            visible: !qbs.loading && qbs.view === "ready"
            x: 16
            width: Math.min(parent.width - 32, 720)
            spacing: 16

            Rectangle {
                width: parent.width
                height: 150
                radius: 20
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: page.accent }
                    GradientStop { position: 1; color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.7) }
                }
                Column {
                    x: 20
                    y: 18
                    width: parent.width - 40
                    spacing: 10
                    DsText { text: "题库掌握度"; color: "white"; size: 14; opacity: 0.9 }
                    DsText {
                        objectName: "bankMasteryLine"
                        text: qbs.masteryLine
                        color: "white"
                        size: 26
                        font.weight: Font.Bold
                    }
                    Rectangle {
                        width: parent.width
                        height: 6
                        radius: 3
                        color: Qt.rgba(1, 1, 1, 0.3)
                        Rectangle { width: parent.width * qbs.masteryRatio; height: parent.height; radius: 3; color: "white" }
                    }
                    DsText { objectName: "bankPracticeLine"; text: qbs.practiceLine; color: "white"; size: 13; opacity: 0.9 }
                }
            }
            Rectangle {
                objectName: "startPractice"
                width: parent.width
                height: 50
                radius: 25
                color: page.accent
                DsText {
                    anchors.centerIn: parent
                    text: qbs.practiceLabel
                    color: "white"
                    size: 16
                    font.weight: Font.DemiBold
                }
                TapHandler { onTapped: qbs.startPractice() }
            }
            Item {
                objectName: "regenerateReady"
                width: parent.width
                height: 40
                DsText { anchors.centerIn: parent; text: "重新生成题库"; color: page.accent; size: 15 }
                TapHandler { onTapped: qbs.regenerate() }
            }
        }
    }

    Repeater {
        model: qbs.practice !== null ? 1 : 0
        delegate: QuestionPracticeScreen {
            objectName: "practiceLayer"
            anchors.fill: parent
            practice: qbs.practice
        }
    }
}
