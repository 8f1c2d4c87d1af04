pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit

// The learn stage of the study sheet: summary, primer, numbered points,
// the worked example and the pass line.
Column {
    id: learn

    required property TaskStudySheetController controller

    spacing: 14

    // Summary in a tinted box.
    Rectangle {
        objectName: "learnSummary"
        visible: learn.controller.summary.length > 0
        width: learn.width
        height: visible ? summaryText.implicitHeight + 24 : 0
        radius: 12
        color: Theme.tint(Theme.accentColor, Theme.dark)
        DsText {
            id: summaryText
            x: 12
            y: 12
            width: parent.width - 24
            text: learn.controller.summary
            wrapMode: Text.Wrap
            size: 14
        }
    }

    DsText {
        objectName: "learnPrimer"
        visible: learn.controller.primerText.length > 0
        width: learn.width
        text: learn.controller.primerText
        wrapMode: Text.Wrap
        color: Theme.textSecondary
    }

    Repeater {
        model: learn.controller.points

        Row {
            id: point
            required property studyPointRow modelData

            width: learn.width
            spacing: 10

            Rectangle {
                width: 22
                height: 22
                radius: 11
                color: Theme.accentColor
                DsText {
                    anchors.centerIn: parent
                    text: String(point.modelData.number)
                    size: 12
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
            Column {
                width: point.width - 32
                spacing: 6

                DsText {
                    width: parent.width
                    text: point.modelData.title
                    wrapMode: Text.Wrap
                    size: 15
                    font.weight: Font.DemiBold
                }
                DsText {
                    width: parent.width
                    visible: text.length > 0
                    text: point.modelData.detail
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                }
                TaskSheetAuxLine { width: parent.width; tag: "例"; tagColor: "#5B6CD9"; text: point.modelData.example }
                TaskSheetAuxLine { width: parent.width; tag: "坑"; tagColor: "#E8892B"; text: point.modelData.pitfall }
                TaskSheetAuxLine { width: parent.width; tag: "记"; tagColor: "#8B5CF6"; text: point.modelData.memory }
            }
        }
    }

    // The worked example.
    Rectangle {
        objectName: "learnWorked"
        visible: learn.controller.hasWorked
        width: learn.width
        height: visible ? worked.implicitHeight + 28 : 0
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.cardBorderColor

        Column {
            id: worked
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 6

            DsText { text: "例题精讲"; size: 14; font.weight: Font.DemiBold; color: Theme.accentColor }
            DsText { width: parent.width; text: learn.controller.workedStem; wrapMode: Text.Wrap }
            Repeater {
                model: learn.controller.workedSteps
                DsText {
                    required property string modelData
                    width: worked.width
                    text: modelData
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                }
            }
            DsText {
                visible: text.length > 0
                width: parent.width
                text: learn.controller.workedAnswerText
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
            }
        }
    }

    DsText {
        objectName: "learnPassLine"
        width: learn.width
        text: learn.controller.passLine
        wrapMode: Text.Wrap
        size: 13
        color: Theme.textTertiary
    }
}
