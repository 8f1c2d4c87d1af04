pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Task
import Brenmoor.Core
import Brenmoor.Kit

// A section heading of the task list ("进行中 · n" with the progress, or
// "已完成 · n"), made by the list from this file: a bound page's own section
// component is not made on Qt 6.4. The list's `sectionSource` is the page's
// TaskListController.
Item {
    id: heading

    required property string section
    readonly property TaskListController controller:
        ((ListView.view as BoundListView)?.sectionSource ?? null) as TaskListController

    width: ListView.view ? ListView.view.width : 0
    height: section === "done" ? 46 : 32

    DsText {
        objectName: heading.section === "open" ? "openHeading" : "doneHeading"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        text: !heading.controller ? "" : heading.section === "open" ? heading.controller.openHeading
                                                                    : heading.controller.doneHeading
        size: 13
        font.weight: Font.DemiBold
        color: Theme.textSecondary
    }
    DsText {
        objectName: "progressText"
        visible: heading.section === "open"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        text: heading.controller ? heading.controller.progressText : ""
        size: 13
        color: Theme.textTertiary
    }
}
