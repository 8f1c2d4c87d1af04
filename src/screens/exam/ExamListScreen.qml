pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Exam
import Brenmoor.Core
import Brenmoor.Kit

// "/exams": the user's exams under a status filter, with the exam form,
// swipe and batch delete. Every rule is ExamListScreenState's; this file
// draws.
Item {
    id: page

    readonly property ExamListScreenState listState: els
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    ExamListScreenState {
        id: els
    }
    Component.onCompleted: els.start()

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        objectName: "examListBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        // The window buttons stay at the top right over pages outside the shell.
        anchors.rightMargin: 156
        height: 56

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            ExamBarButton {
                objectName: els.selectMode ? "exitSelectButton" : "backButton"
                icon: els.selectMode ? "close" : "arrow_back"
                tip: els.selectMode ? "退出多选" : "返回"
                onActivated: els.selectMode ? els.exitSelectMode() : els.goBack()
            }
            DsText {
                objectName: "examListTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: els.selectMode ? els.selectionTitle : "考试管理"
                size: 20
                font.weight: Font.DemiBold
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: !els.selectMode

            ExamBarButton {
                objectName: "selectButton"
                icon: "checklist"
                tip: "多选"
                enabled: !els.empty
                onActivated: els.enterSelectMode()
            }
            ExamBarButton {
                objectName: "addExamButton"
                icon: "add"
                tip: "添加考试"
                onActivated: els.openAdd()
            }
            // Only the landing point of the flying cards: never reacts.
            ExamBarButton {
                id: deleteButton
                objectName: "deleteButton"
                icon: "delete_outline"
                tip: "删除"
                enabled: false
            }
        }

        Item {
            objectName: "selectAllButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: els.selectMode
            width: selectAllText.implicitWidth + 20
            height: 36
            DsText {
                id: selectAllText
                anchors.centerIn: parent
                text: els.allSelected ? "取消全选" : "全选"
                size: 15
                color: page.accent
            }
            TapHandler { onTapped: els.toggleSelectAll() }
        }
    }

    // ---- body --------------------------------------------------------------
    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: batchBar.visible ? batchBar.top : parent.bottom

        DsSpinner {
            objectName: "examLoading"
            visible: els.loading
            anchors.centerIn: parent
        }

        Column {
            objectName: "examEmptyState"
            visible: !els.loading && els.empty
            anchors.centerIn: parent
            spacing: 12
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "event_busy"; size: 56; color: page.danger }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "暂无考试"
                size: 18
                font.weight: Font.DemiBold
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "点击右上角 + 添加考试"
                color: Theme.textSecondary
            }
        }

        Row {
            id: filterBar
            objectName: "examFilterBar"
            visible: !els.loading && !els.empty && !els.selectMode
            x: 16
            y: 4
            height: visible ? 36 : 0
            spacing: 8
            Repeater {
                model: ExamLabels.filterChips()
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    readonly property bool chosen: els.statusFilter === modelData.key
                    objectName: "examFilter_" + modelData.key
                    width: chipLabel.implicitWidth + 28
                    height: 32
                    radius: 16
                    color: chosen ? page.accent : Theme.cardColor
                    border.width: chosen ? 0 : 1
                    border.color: Theme.cardBorderColor
                    DsText {
                        id: chipLabel
                        anchors.centerIn: parent
                        text: chip.modelData.label
                        size: 13
                        color: chip.chosen ? "white" : Theme.textPrimary
                    }
                    TapHandler { onTapped: els.statusFilter = chip.modelData.key }
                }
            }
        }

        ListView {
            id: list
            objectName: "examList"
            visible: !els.loading && !els.empty
            anchors.fill: parent
            anchors.topMargin: filterBar.height + (filterBar.visible ? 12 : 4)
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 12
            cacheBuffer: 200
            model: els.exams
            reuseItems: true
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: {
                if (contentY - originY < -70)
                    els.refresh()
            }
            bottomMargin: 40

            // Rows are reused: everything a row draws, its name included,
            // follows its required properties, so a row taken back from the
            // list's pool for another entry keeps nothing of the one before.
            delegate: Item {
                id: row

                required property double examId
                required property string name
                required property string typeLabel
                required property string statusLabel
                required property color statusColor
                required property bool hasStatusColor
                required property string daysChip
                required property string dateText
                required property string timeText
                required property string location
                required property string courseName
                required property string category
                required property string targetText
                required property bool canComplete
                required property bool selected

                objectName: "examRow_" + examId
                width: list.width
                height: face.implicitHeight

                SpringSwipeTrigger {
                    id: swipe
                    objectName: "examSwipe_" + row.examId
                    visible: !els.selectMode
                    anchors.fill: parent
                    // Made only while the card is dragged off its place.
                    background: Repeater {
                        model: swipe.offset !== 0 ? 1 : 0
                        delegate: Rectangle {
                            anchors.fill: parent
                            radius: 16
                            color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.15)
                            DsIcon { x: 20; anchors.verticalCenter: parent.verticalCenter; name: "delete"; size: 22; color: page.danger }
                            DsIcon { anchors.right: parent.right; anchors.rightMargin: 20; anchors.verticalCenter: parent.verticalCenter; name: "delete"; size: 22; color: page.danger }
                        }
                    }
                    onTrigger: (rect, direction) => {
                        const laidOut = deleteButton.visible && deleteButton.width > 0
                        els.flyToDelete(row.examId, flying.sceneRect(rect), laidOut, flying.centreOf(deleteButton))
                    }

                    ExamCardView {
                        id: face
                        objectName: "examCard_" + row.examId
                        width: swipe.width
                        name: row.name
                        typeLabel: row.typeLabel
                        statusLabel: row.statusLabel
                        statusColor: row.statusColor
                        hasStatusColor: row.hasStatusColor
                        daysChip: row.daysChip
                        dateText: row.dateText
                        timeText: row.timeText
                        location: row.location
                        courseName: row.courseName
                        category: row.category
                        targetText: row.targetText
                        canComplete: row.canComplete
                        onCompleteRequested: els.markCompleted(row.examId)
                        onEditRequested: els.openEdit(row.examId)
                    }
                }

                // The select mode's card is made only in that mode, so a
                // card that comes into sight builds one face, not two.
                Repeater {
                    model: els.selectMode ? 1 : 0
                    delegate: ExamCardView {
                        anchors.fill: parent
                        objectName: "examSelectCard_" + row.examId
                        name: row.name
                        typeLabel: row.typeLabel
                        statusLabel: row.statusLabel
                        statusColor: row.statusColor
                        hasStatusColor: row.hasStatusColor
                        daysChip: row.daysChip
                        dateText: row.dateText
                        timeText: row.timeText
                        location: row.location
                        courseName: row.courseName
                        category: row.category
                        targetText: row.targetText
                        selectMode: true
                        selected: row.selected
                        TapHandler { onTapped: els.toggleSelect(row.examId) }
                    }
                }
            }
        }

        FlyingCardLayer {
            id: flying
            anchors.fill: parent
            flights: els.flights
            face: Component {
                ExamCardView {
                    property double flyingItemId
                    name: els.exams.value(flyingItemId, "name") || ""
                    typeLabel: els.exams.value(flyingItemId, "typeLabel") || ""
                    statusLabel: els.exams.value(flyingItemId, "statusLabel") || ""
                    dateText: els.exams.value(flyingItemId, "dateText") || ""
                    timeText: els.exams.value(flyingItemId, "timeText") || ""
                    location: els.exams.value(flyingItemId, "location") || ""
                    daysChip: els.exams.value(flyingItemId, "daysChip") || ""
                }
            }
        }
    }

    // ---- batch bar (select mode) --------------------------------------------
    Rectangle {
        id: batchBar
        objectName: "batchBar"
        visible: els.selectMode
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 68
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor

        DsText {
            objectName: "batchCount"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: els.batchCountText
            size: 15
        }
        Rectangle {
            id: batchDelete
            objectName: "batchDeleteButton"
            readonly property bool active: els.canBatchDelete
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: batchRow.implicitWidth + 32
            height: 40
            radius: 20
            color: page.danger
            opacity: active || els.deleting ? 1 : 0.4
            Row {
                id: batchRow
                anchors.centerIn: parent
                spacing: 6
                DsSpinner { visible: els.deleting; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsIcon { visible: !els.deleting; name: "delete"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: els.deleting ? "删除中..." : "删除选中"
                    color: "white"
                    size: 15
                }
            }
            TapHandler {
                enabled: batchDelete.active
                onTapped: els.batchDelete()
            }
        }
    }
}
