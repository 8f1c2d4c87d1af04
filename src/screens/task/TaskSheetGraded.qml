pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit

// The graded stage of the study sheet: the banner, the wrong-question and
// hard-question lines, every graded question, and the review box.
Column {
    id: graded

    required property TaskStudySheetController controller

    readonly property color green: "#2F9E5B"
    readonly property color red: "#D64545"
    readonly property color orange: "#E8892B"

    spacing: 12

    Rectangle {
        id: banner
        objectName: "gradedBanner"
        width: graded.width
        height: bannerRow.implicitHeight + 24
        radius: 12
        readonly property color tone: graded.controller.passed ? graded.green : graded.red
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)

        Row {
            id: bannerRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            DsIcon {
                name: graded.controller.passed ? "check_circle" : "error_outline"
                size: 20
                color: banner.tone
            }
            DsText {
                objectName: "gradedBannerText"
                width: parent.width - 28
                text: graded.controller.bannerText
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
                color: banner.tone
            }
        }
    }

    DsText {
        objectName: "wrongBookLine"
        visible: text.length > 0
        width: graded.width
        text: graded.controller.wrongBookLine
        wrapMode: Text.Wrap
        size: 13
        color: Theme.textSecondary
    }

    DsText {
        objectName: "hardLine"
        visible: text.length > 0
        width: graded.width
        text: graded.controller.hardLine
        wrapMode: Text.Wrap
        size: 13
        color: graded.controller.hardMissed ? graded.orange : graded.green
    }

    Repeater {
        model: graded.controller.gradedLines

        Column {
            id: line
            required property gradedLineRow modelData

            width: graded.width
            spacing: 6

            DsText {
                width: parent.width
                text: line.modelData.heading
                wrapMode: Text.Wrap
                size: 15
                font.weight: Font.DemiBold
            }
            Repeater {
                model: line.modelData.options
                Rectangle {
                    id: gradedOption
                    required property gradedOptionRow modelData
                    readonly property color tone: modelData.mark === 1 ? graded.green
                                                : modelData.mark === 2 ? graded.red : "transparent"
                    width: line.width
                    height: gradedText.implicitHeight + 18
                    radius: 10
                    color: modelData.mark === 0 ? Theme.inputBg : Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                    border.width: 1
                    border.color: modelData.mark === 0 ? Theme.cardBorderColor : tone
                    DsText {
                        id: gradedText
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 28
                        text: gradedOption.modelData.text
                        wrapMode: Text.Wrap
                        font.weight: gradedOption.modelData.mark === 0 ? Font.Normal : Font.Bold
                        color: gradedOption.modelData.mark === 0 ? Theme.textPrimary : gradedOption.tone
                    }
                }
            }
            Row {
                visible: line.modelData.verdict.length > 0
                width: parent.width
                DsText {
                    id: verdict
                    text: line.modelData.verdict
                    size: 13
                    font.weight: Font.DemiBold
                    color: line.modelData.correct ? graded.green : graded.red
                }
                DsText {
                    width: parent.width - verdict.width
                    text: " · " + line.modelData.why
                    size: 13
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                }
            }
        }
    }

    Rectangle {
        objectName: "reviewBox"
        visible: graded.controller.hasReviewBox
        width: graded.width
        height: visible ? review.implicitHeight + 24 : 0
        radius: 12
        color: Theme.tint(Theme.accentColor, Theme.dark)

        Column {
            id: review
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 6
            DsText {
                visible: graded.controller.reviewItems.length > 0
                text: "合上题，自己答一遍"
                font.weight: Font.DemiBold
            }
            Repeater {
                model: graded.controller.reviewItems
                DsText {
                    required property string modelData
                    width: review.width
                    text: modelData
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                }
            }
            DsText {
                visible: text.length > 0
                width: parent.width
                text: graded.controller.nextStepText
                wrapMode: Text.Wrap
            }
        }
    }
}
