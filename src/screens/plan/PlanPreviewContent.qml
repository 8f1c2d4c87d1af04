import QtQuick
import Brenmoor

// The preview's content section: the overview and the day cards of a
// decoded plan, or "暂无详细内容". Content as received is shown by the
// page's list, piece by piece.
Column {
    id: section

    property PlanPreviewController controller: null
    readonly property color accent: "#6B7FD7"
    readonly property bool structured: controller.contentView === PlanPreviewController.Structured
    readonly property var plan: controller.content

    spacing: 0

    GlassLite {
        objectName: "planOverviewCard"
        visible: section.structured && section.plan.summary.length > 0
        width: section.width
        height: visible ? overview.implicitHeight + 32 : 0
        radius: 16
        strength: 0.12
        Column {
            id: overview
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            DsText { text: "概览"; size: 16; font.weight: Font.DemiBold }
            DsText {
                width: parent.width
                text: section.plan.summary
                wrapMode: Text.Wrap
                lineHeight: 1.5
                color: Theme.textSecondary
            }
        }
    }
    Item { width: 1; height: section.structured && section.plan.summary.length > 0 ? 12 : 0 }

    DsText {
        objectName: "planScheduleHeading"
        visible: section.structured && section.plan.days.length > 0
        height: visible ? implicitHeight + 10 : 0
        text: "每日安排"
        size: 16
        font.weight: Font.DemiBold
    }

    Repeater {
        model: section.structured ? section.plan.days : []
        delegate: Item {
            id: day
            required property int index
            required property var modelData
            width: section.width
            height: dayCard.height + 8

            GlassLite {
                id: dayCard
                width: parent.width
                height: dayColumn.implicitHeight + 28
                radius: 14
                strength: 0.08
                Column {
                    id: dayColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 6
                    Rectangle {
                        width: dayLabel.implicitWidth + 16
                        height: dayLabel.implicitHeight + 6
                        radius: height / 2
                        color: Qt.rgba(section.accent.r, section.accent.g, section.accent.b, 0.1)
                        DsText {
                            id: dayLabel
                            objectName: "planDayLabel_" + day.index
                            anchors.centerIn: parent
                            text: section.controller.dayLabel(day.modelData.date, day.index)
                            size: 12
                            font.weight: Font.DemiBold
                            color: section.accent
                        }
                    }
                    Repeater {
                        model: day.modelData.tasks
                        delegate: Row {
                            id: task
                            required property int index
                            required property var modelData
                            width: dayColumn.width
                            spacing: 8
                            Rectangle {
                                objectName: "planPriorityDot"
                                y: 7
                                width: 6
                                height: 6
                                radius: 3
                                color: task.modelData.priority === "LOW" ? Theme.textSecondary : "#C75B5B"
                            }
                            Column {
                                width: task.width - 14
                                spacing: 3
                                DsText {
                                    width: parent.width
                                    text: task.modelData.title
                                    wrapMode: Text.Wrap
                                    size: 14
                                }
                                Flow {
                                    width: parent.width
                                    spacing: 6
                                    visible: task.modelData.courseName !== undefined || task.modelData.estimatedMinutes !== undefined
                                    Rectangle {
                                        visible: task.modelData.courseName !== undefined
                                        width: courseTag.implicitWidth + 12
                                        height: courseTag.implicitHeight + 4
                                        radius: 4
                                        color: Qt.rgba(section.accent.r, section.accent.g, section.accent.b, 0.1)
                                        DsText {
                                            id: courseTag
                                            anchors.centerIn: parent
                                            text: task.modelData.courseName === undefined ? "" : task.modelData.courseName
                                            size: 11
                                            color: section.accent
                                        }
                                    }
                                    DsText {
                                        visible: task.modelData.estimatedMinutes !== undefined
                                        text: (task.modelData.estimatedMinutes === undefined ? "" : task.modelData.estimatedMinutes) + "分钟"
                                        size: 12
                                        color: Theme.textSecondary
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    GlassLite {
        objectName: "planEmptyContent"
        visible: section.controller.contentView === PlanPreviewController.Empty
        width: section.width
        height: visible ? 96 : 0
        radius: 16
        strength: 0.12
        DsText {
            anchors.centerIn: parent
            text: "暂无详细内容"
            color: Theme.textSecondary
        }
    }
}
