pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Plan
import Brenmoor.Core
import Brenmoor.Kit

// Decoded AI content inside the plan detail dialog: the overview on a pale
// accent tint and one box per day with its tasks (course tag, minutes and
// a priority flag). Content that did not decode is shown by the dialog's
// list, piece by piece.
Column {
    id: view

    property var content: ({ summary: "", days: [] })
    readonly property color accent: "#6B7FD7"

    spacing: 0

    Rectangle {
        objectName: "planDetailSummary"
        visible: view.content.summary.length > 0
        width: view.width
        height: visible ? summaryText.implicitHeight + 24 : 0
        radius: 8
        color: Qt.rgba(view.accent.r, view.accent.g, view.accent.b, 0.05)
        DsText {
            id: summaryText
            x: 12
            y: 12
            width: parent.width - 24
            text: view.content.summary
            wrapMode: Text.Wrap
            size: 14
            lineHeight: 1.5
        }
    }
    Item { width: 1; height: view.content.summary.length > 0 ? 12 : 0 }

    Repeater {
        model: view.content.days
        delegate: Item {
            id: dayItem
            required property var modelData
            width: view.width
            height: dayBox.height + 8

            Rectangle {
                id: dayBox
                width: parent.width
                height: dayColumn.implicitHeight + 20
                radius: 8
                color: Theme.cardColor
                border.width: 1
                border.color: Theme.cardBorderColor

                Column {
                    id: dayColumn
                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: 4
                    DsText {
                        text: dayItem.modelData.date === undefined ? "" : dayItem.modelData.date
                        color: view.accent
                        font.weight: Font.DemiBold
                        size: 14
                    }
                    Repeater {
                        model: dayItem.modelData.tasks
                        delegate: Column {
                            id: taskItem
                            required property var modelData
                            x: 8
                            width: dayColumn.width - 8
                            spacing: 4
                            DsText {
                                width: parent.width
                                text: "• " + taskItem.modelData.title
                                wrapMode: Text.Wrap
                                size: 14
                            }
                            Row {
                                spacing: 8
                                Rectangle {
                                    visible: taskItem.modelData.courseName !== undefined
                                    width: visible ? tagText.implicitWidth + 12 : 0
                                    height: tagText.implicitHeight + 4
                                    radius: 4
                                    color: Qt.rgba(view.accent.r, view.accent.g, view.accent.b, 0.1)
                                    DsText {
                                        id: tagText
                                        anchors.centerIn: parent
                                        text: taskItem.modelData.courseName === undefined ? "" : taskItem.modelData.courseName
                                        color: view.accent
                                        size: 11
                                    }
                                }
                                Row {
                                    visible: taskItem.modelData.estimatedMinutes !== undefined
                                    spacing: 2
                                    DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "schedule"; iconSet: "material"; size: 12; color: Theme.textTertiary }
                                    DsText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: (taskItem.modelData.estimatedMinutes === undefined ? "" : taskItem.modelData.estimatedMinutes) + "分钟"
                                        color: Theme.textTertiary
                                        size: 12
                                    }
                                }
                                DsIcon {
                                    readonly property var priority: taskItem.modelData.priority
                                    objectName: priority === "HIGH" ? "flagHigh" : (priority === "LOW" ? "flagLow" : "flagOther")
                                    visible: priority !== undefined
                                    name: priority === "HIGH" ? "flag" : "outlined_flag"
                                    iconSet: "material"
                                    size: 14
                                    color: priority === "HIGH" ? "#C75B5B" : (priority === "LOW" ? "#8E8E93" : "#E8973A")
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
