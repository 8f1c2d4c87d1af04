pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit

// The quiz stage of the study sheet: the rule line and every question with
// its options; a tap records the option.
Column {
    id: quiz

    required property TaskStudySheetController controller

    spacing: 16

    DsText {
        objectName: "quizIntro"
        width: quiz.width
        text: quiz.controller.quizIntro
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        size: 13
    }

    Repeater {
        model: quiz.controller.questions

        Column {
            id: question

            required property int position
            required property bool hard
            required property string heading
            required property var options
            required property int selected

            objectName: "quizItem_" + position
            width: quiz.width
            spacing: 8

            Row {
                width: parent.width
                spacing: 6
                Rectangle {
                    visible: question.hard
                    width: visible ? 34 : 0
                    height: 20
                    radius: 4
                    color: Qt.rgba(0xE8 / 255, 0x89 / 255, 0x2B / 255, 0.15)
                    DsText { anchors.centerIn: parent; text: "提高"; size: 11; font.weight: Font.DemiBold; color: "#E8892B" }
                }
                DsText {
                    width: parent.width - (question.hard ? 40 : 0)
                    text: question.heading
                    wrapMode: Text.Wrap
                    size: 15
                    font.weight: Font.DemiBold
                }
            }

            Repeater {
                model: question.options

                Rectangle {
                    id: option
                    required property int index
                    required property string modelData
                    readonly property bool chosen: index === question.selected

                    objectName: "quizOption_" + question.position + "_" + index
                    width: question.width
                    height: optionText.implicitHeight + 20
                    radius: 10
                    color: chosen ? Theme.accentColor : Theme.inputBg
                    border.width: chosen ? 0 : 1
                    border.color: Theme.cardBorderColor

                    DsText {
                        id: optionText
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 28
                        text: option.modelData
                        wrapMode: Text.Wrap
                        color: option.chosen ? "white" : Theme.textPrimary
                        font.weight: option.chosen ? Font.Bold : Font.Normal
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: quiz.controller.choose(question.position, option.index)
                    }
                }
            }
        }
    }
}
