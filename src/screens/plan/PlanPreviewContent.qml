import QtQuick
import Brenmoor.Plan
import Brenmoor.Core
import Brenmoor.Kit

// The preview's content section above the page's list: the overview and
// the schedule's heading of a decoded plan, or "暂无详细内容". The days of
// a decoded plan and content as received are the list's rows, made as they
// scroll into sight.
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
