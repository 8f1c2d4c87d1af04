pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Plan
import Brenmoor.Core
import Brenmoor.Kit

// "/plans": the student's AI study plans under three tabs, with generation,
// the detail dialog, select mode and swipe delete. Every rule is
// StudyPlanController's; this file draws.
Item {
    id: page

    readonly property StudyPlanController planState: ctl
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"
    // Pointer handlers under an open sheet or dialog would still see its
    // presses, so the page itself is off while one is open.
    readonly property bool modalOpen: ctl.sheetOpen || ctl.detailOpen

    StudyPlanController {
        id: ctl
    }
    Component.onCompleted: ctl.start()

    HaloBackground {
        anchors.fill: parent
    }

    // ---- app bar -----------------------------------------------------------
    Item {
        id: bar
        enabled: !page.modalOpen
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 56

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            PlanBarButton {
                objectName: ctl.selectMode ? "planExitSelectButton" : "planBackButton"
                icon: ctl.selectMode ? "close" : "arrow_back"
                tip: ctl.selectMode ? "退出多选" : "返回"
                onActivated: ctl.selectMode ? ctl.toggleSelectMode() : ctl.goBack()
            }
            DsText {
                objectName: "planTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: ctl.selectMode ? ctl.selectionTitle : "学习计划"
                size: 20
                font.weight: Font.DemiBold
            }
        }

        Row {
            anchors.right: parent.right
            // Clear of the window buttons at the top right.
            anchors.rightMargin: 96
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: !ctl.selectMode
            PlanBarButton {
                objectName: "planSelectButton"
                enabled: ctl.hasPlans
                icon: "checklist"
                tip: "多选"
                onActivated: ctl.toggleSelectMode()
            }
            PlanBarButton {
                id: deleteButton
                objectName: "planDeleteButton"
                enabled: ctl.hasPlans
                icon: "delete_outline"
                tip: "删除"
                onActivated: ctl.enterSelectMode()
            }
        }

        Item {
            objectName: "planSelectAllButton"
            visible: ctl.selectMode
            anchors.right: parent.right
            anchors.rightMargin: 96
            anchors.verticalCenter: parent.verticalCenter
            width: selectAllText.implicitWidth + 20
            height: 36
            DsText {
                id: selectAllText
                anchors.centerIn: parent
                text: ctl.allSelected ? "取消全选" : "全选"
                size: 15
                color: page.accent
            }
            TapHandler {
                onTapped: ctl.selectAll()
            }
        }
    }

    // ---- tabs ----------------------------------------------------------------
    Row {
        id: tabs
        enabled: !page.modalOpen
        objectName: "planTabs"
        visible: !ctl.selectMode
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: visible ? 44 : 0

        Repeater {
            model: ["全部", "进行中", "已完成"]
            delegate: Item {
                id: tab
                required property int index
                required property string modelData
                readonly property bool chosen: ctl.tabIndex === index
                objectName: "planTab_" + index
                width: tabs.width / 3
                height: tabs.height
                DsText {
                    anchors.centerIn: parent
                    text: tab.modelData
                    size: 15
                    font.weight: tab.chosen ? Font.DemiBold : Font.Normal
                    color: tab.chosen ? page.accent : Theme.textSecondary
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 36
                    height: 3
                    radius: 1.5
                    color: page.accent
                    visible: tab.chosen
                }
                TapHandler {
                    onTapped: ctl.tabIndex = tab.index
                }
            }
        }
    }

    // ---- body ----------------------------------------------------------------
    Item {
        id: body
        enabled: !page.modalOpen
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.visible ? tabs.bottom : bar.bottom
        anchors.topMargin: 8
        anchors.bottom: batchBar.visible ? batchBar.top : parent.bottom

        DsSpinner {
            objectName: "planLoading"
            visible: ctl.loading
            anchors.centerIn: parent
            size: 28
        }

        Column {
            objectName: "planEmptyState"
            visible: !ctl.loading && ctl.plans.count === 0
            anchors.centerIn: parent
            spacing: 12
            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "auto_fix_high"
                iconSet: "material"
                size: 56
                color: page.accent
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "暂无学习计划"
                size: 20
                font.weight: Font.DemiBold
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "点击右下角 AI生成 创建计划"
                color: Theme.textTertiary
            }
        }

        ListView {
            id: list
            objectName: "planList"
            visible: !ctl.loading && ctl.plans.count > 0
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            bottomMargin: 96
            clip: true
            model: ctl.plans
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: {
                if (contentY - originY < -70)
                    ctl.refresh()
            }

            delegate: Item {
                id: row

                required property double planId
                required property string title
                required property string statusLabel
                required property color statusColor
                required property string startDate
                required property string endDate
                required property string minutesText
                required property bool selected

                objectName: "planRow_" + planId
                width: list.width
                height: face.implicitHeight + 12

                SpringSwipeTrigger {
                    id: swipe
                    objectName: "plan_dismiss_" + row.planId
                    width: parent.width
                    height: face.implicitHeight
                    background: Rectangle {
                        anchors.fill: parent
                        // Only while the card is dragged: the glass card lets it show through.
                        visible: swipe.offset !== 0
                        radius: 16
                        color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.15)
                        DsIcon { x: 20; anchors.verticalCenter: parent.verticalCenter; name: "delete"; iconSet: "material"; size: 22; color: page.danger }
                        DsIcon { anchors.right: parent.right; anchors.rightMargin: 20; anchors.verticalCenter: parent.verticalCenter; name: "delete"; iconSet: "material"; size: 22; color: page.danger }
                    }
                    onTrigger: (rect, direction) => {
                        const laidOut = deleteButton.visible && deleteButton.width > 0
                        ctl.flyToDelete(row.planId, flying.sceneRect(rect), laidOut, flying.centreOf(deleteButton))
                    }

                    SpringPress {
                        objectName: "planCard_" + row.planId
                        width: swipe.width
                        height: swipe.height
                        pressedScale: 0.97
                        onTap: ctl.selectMode ? ctl.toggleSelect(row.planId) : ctl.openDetail(row.planId)
                        PlanCardView {
                            id: face
                            width: parent.width
                            height: implicitHeight
                            title: row.title
                            statusLabel: row.statusLabel
                            statusColor: row.statusColor
                            startDate: row.startDate
                            endDate: row.endDate
                            minutesText: row.minutesText
                            selectMode: ctl.selectMode
                            selected: row.selected
                        }
                    }
                }
            }
        }

        FlyingCardLayer {
            id: flying
            anchors.fill: parent
            flights: ctl.flights
            face: Component {
                PlanCardView {
                    property double flyingItemId
                    readonly property var card: ctl.plans.card(flyingItemId)
                    title: card.title
                    statusLabel: card.statusLabel
                    statusColor: card.statusColor
                    startDate: card.startDate
                    endDate: card.endDate
                    minutesText: card.minutesText
                }
            }
        }

        // While a plan is being generated: the veil takes the list's taps.
        Rectangle {
            objectName: "planGeneratingVeil"
            visible: ctl.generating
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.3)
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onWheel: (wheel) => { wheel.accepted = true }
            }
            Column {
                anchors.centerIn: parent
                spacing: 16
                DsSpinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 40
                    color: "white"
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "AI正在生成计划..."
                    color: "white"
                    font.pixelSize: Theme.textSize(16, Theme.textScale)
                    textFormat: Text.PlainText
                }
            }
        }
    }

    // ---- floating "生成" button ------------------------------------------------
    Rectangle {
        id: fab
        enabled: !page.modalOpen
        objectName: "planGenerateButton"
        visible: !ctl.selectMode
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: fabRow.implicitWidth + 40
        height: 52
        radius: 16
        color: page.accent
        Row {
            id: fabRow
            anchors.centerIn: parent
            spacing: 8
            DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "auto_fix_high"; iconSet: "material"; size: 22; color: "white" }
            DsText { anchors.verticalCenter: parent.verticalCenter; text: "生成"; size: 16; font.weight: Font.DemiBold; color: "white" }
        }
        TapHandler {
            onTapped: ctl.openGenerateSheet()
        }
    }

    // ---- bottom bar (select mode) ------------------------------------------------
    Rectangle {
        id: batchBar
        enabled: !page.modalOpen
        objectName: "planBatchBar"
        visible: ctl.selectMode
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 68
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor

        DsText {
            objectName: "planBatchCount"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: ctl.selectedCountText
            size: 15
        }
        Rectangle {
            id: batchDelete
            objectName: "planBatchDeleteButton"
            readonly property bool active: ctl.canBatchDelete
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: batchRow.implicitWidth + 32
            height: 40
            radius: 20
            color: page.danger
            opacity: active || ctl.deleting ? 1 : 0.4
            Row {
                id: batchRow
                anchors.centerIn: parent
                spacing: 6
                DsSpinner { visible: ctl.deleting; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsIcon { visible: !ctl.deleting; name: "delete"; iconSet: "material"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsText { anchors.verticalCenter: parent.verticalCenter; text: "删除选中"; color: "white"; size: 15 }
            }
            TapHandler {
                enabled: batchDelete.active
                onTapped: ctl.confirmBatchDelete()
            }
        }
    }

    // ---- generation sheet and detail dialog -------------------------------------
    Repeater {
        model: ctl.sheetOpen ? 1 : 0
        delegate: PlanGenerateSheet {
            anchors.fill: parent
            controller: ctl
        }
    }
    Repeater {
        model: ctl.detailOpen ? 1 : 0
        delegate: PlanDetailDialog {
            anchors.fill: parent
            detail: ctl.detail
            controller: ctl
        }
    }
}
