pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// The chapter quiz, over the chapter list: one card per question, the
// submit bar, and the server's grading. Every rule is
// ChapterQuestionScreenState's; this file draws.
Rectangle {
    id: page

    required property ChapterQuestionScreenState quiz
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    // Drawn over the shell's background: no column of its own.
    color: "transparent"

    // Clicks go no further than this page.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Item {
        id: bar
        x: 16
        y: 10
        width: parent.width - 32
        height: 44
        CourseBarButton {
            id: back
            objectName: "quizBack"
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow_back"
            tip: "返回"
            onActivated: page.quiz.close()
        }
        DsText {
            objectName: "quizTitle"
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: page.quiz.title
            size: 20
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: 64

        DsSpinner {
            objectName: "quizLoading"
            visible: page.quiz.loading
            anchors.centerIn: parent
            size: 32
        }

        ListView {
            id: questions
            objectName: "quizQuestions"
            visible: !page.quiz.loading && !page.quiz.hasResult
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            anchors.top: parent.top
            anchors.bottom: submitBar.top
            anchors.bottomMargin: 8
            clip: true
            spacing: 12
            model: page.quiz.questions
            delegate: Rectangle {
                id: card
                required property chapterQuizQuestion modelData
                width: questions.width
                height: cardColumn.height + 28
                radius: 14
                color: Theme.surfaceElevated
                border.color: Theme.cardBorderColor
                border.width: 1
                Column {
                    id: cardColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10
                    DsText {
                        width: parent.width
                        text: card.modelData.heading
                        size: 15
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: card.modelData.options
                        delegate: Rectangle {
                            id: option
                            required property string modelData
                            required property int index
                            readonly property string letter: card.modelData.letters[option.index]
                            readonly property bool chosen: page.quiz.selections[card.modelData.index] === option.letter
                            objectName: "quizOption_" + card.modelData.index + "_" + option.letter
                            width: cardColumn.width
                            height: Math.max(44, optionText.implicitHeight + 20)
                            radius: 10
                            color: option.chosen ? Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.08) : "transparent"
                            border.color: option.chosen ? page.accent : Theme.cardBorderColor
                            border.width: option.chosen ? 1.5 : 1
                            Rectangle {
                                id: letterBadge
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                width: 26
                                height: 26
                                radius: 13
                                color: option.chosen ? page.accent : "transparent"
                                border.color: option.chosen ? page.accent : Theme.textTertiary
                                border.width: 1
                                DsText {
                                    anchors.centerIn: parent
                                    text: option.letter
                                    size: 13
                                    font.weight: Font.DemiBold
                                    color: option.chosen ? "white" : Theme.textSecondary
                                }
                            }
                            DsText {
                                id: optionText
                                anchors.left: letterBadge.right
                                anchors.leftMargin: 10
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: option.modelData
                                size: 14
                                wrapMode: Text.Wrap
                            }
                            TapHandler { onTapped: page.quiz.choose(card.modelData.index, option.index) }
                        }
                    }
                }
            }
        }

        // The submit bar: as wide as the question list and under it.
        Item {
            id: submitBar
            objectName: "quizSubmitBar"
            visible: !page.quiz.loading && !page.quiz.hasResult
            x: questions.x
            width: questions.width
            anchors.bottom: parent.bottom
            height: 72
            Rectangle {
                objectName: "quizSubmit"
                readonly property bool active: page.quiz.canSubmit
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 48
                radius: 24
                color: page.accent
                opacity: active ? 1 : 0.45
                DsText {
                    objectName: "quizSubmitLabel"
                    anchors.centerIn: parent
                    text: page.quiz.submitLabel
                    color: "white"
                    size: 16
                    font.weight: Font.DemiBold
                }
                TapHandler {
                    enabled: page.quiz.canSubmit
                    onTapped: page.quiz.submit()
                }
            }
        }

        Flickable {
            id: result
            objectName: "quizResult"
            visible: page.quiz.hasResult
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            height: parent.height
            clip: true
            contentHeight: resultColumn.height + 32
            Column {
                id: resultColumn
                width: result.width
                spacing: 14
                Rectangle {
                    width: parent.width
                    height: scoreColumn.height + 40
                    radius: 16
                    color: Theme.surfaceElevated
                    border.color: Theme.cardBorderColor
                    border.width: 1
                    Column {
                        id: scoreColumn
                        y: 20
                        width: parent.width
                        spacing: 10
                        DsText {
                            objectName: "quizVerdict"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: page.quiz.verdict
                            size: 26
                            font.weight: Font.Bold
                        }
                        DsText {
                            objectName: "quizScore"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: page.quiz.scoreLine
                            size: 16
                            color: Theme.textSecondary
                        }
                        DsText {
                            objectName: "quizProgress"
                            visible: text.length > 0
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: page.quiz.progressLine
                            size: 14
                            color: page.accent
                        }
                    }
                }
                DsText {
                    objectName: "quizWrongHeading"
                    visible: text.length > 0
                    width: parent.width
                    text: page.quiz.wrongHeading
                    size: 15
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: page.quiz.wrongCards
                    delegate: Rectangle {
                        id: wrongCard
                        required property chapterWrongCard modelData
                        width: resultColumn.width
                        height: wrongColumn.height + 24
                        radius: 12
                        color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.08)
                        border.color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.3)
                        border.width: 1
                        Column {
                            id: wrongColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 6
                            DsText { width: parent.width; text: wrongCard.modelData.stem; size: 14; wrapMode: Text.Wrap }
                            DsText {
                                width: parent.width
                                text: wrongCard.modelData.answerLine
                                size: 13
                                color: page.danger
                                wrapMode: Text.Wrap
                            }
                            DsText {
                                objectName: "quizAnalysis"
                                visible: text.length > 0
                                width: parent.width
                                text: wrongCard.modelData.analysisLine
                                size: 13
                                color: Theme.textSecondary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "quizDone"
                    width: parent.width
                    height: 48
                    radius: 24
                    color: page.accent
                    DsText {
                        anchors.centerIn: parent
                        text: "完成，返回章节列表"
                        color: "white"
                        size: 16
                        font.weight: Font.DemiBold
                    }
                    TapHandler {
                        // Holds the press, so the tap that closes the quiz
                        // never reaches the chapter row under it.
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: page.quiz.close()
                    }
                }
            }
        }
    }
}
