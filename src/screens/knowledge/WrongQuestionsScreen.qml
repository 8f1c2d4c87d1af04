pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// "/wrong-questions": the wrong-answer book with its partitions, review,
// detail sheet, swipe and batch delete, course filter and manual add.
// Every rule is WrongQuestionsScreenState's; this file draws.
Item {
    id: page

    readonly property WrongQuestionsScreenState bookState: wqs
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    WrongQuestionsScreenState {
        id: wqs
    }
    Component.onCompleted: wqs.start()

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        objectName: "wrongBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 156
        height: 56

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            NoteBarButton {
                objectName: wqs.selectMode ? "exitSelectButton" : "backButton"
                icon: wqs.selectMode ? "close" : "arrow_back"
                tip: wqs.selectMode ? "退出多选" : "返回"
                onActivated: wqs.selectMode ? wqs.toggleSelectMode() : wqs.goBack()
            }
            DsText {
                objectName: "wrongTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: wqs.selectMode ? wqs.selectionTitle : "错题本"
                size: 20
                font.weight: Font.DemiBold
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: !wqs.selectMode
            NoteBarButton {
                objectName: "selectButton"
                icon: "checklist"
                tip: "多选"
                enabled: !wqs.empty
                onActivated: wqs.toggleSelectMode()
            }
            NoteBarButton {
                objectName: "filterButton"
                icon: "filter_list"
                tip: "筛选课程"
                onActivated: wqs.showFilter()
            }
            // Only the landing point of the flying cards: never reacts.
            NoteBarButton {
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
            visible: wqs.selectMode
            width: selectAllText.implicitWidth + 20
            height: 36
            DsText {
                id: selectAllText
                anchors.centerIn: parent
                text: wqs.selectAllLabel
                size: 15
                color: page.accent
            }
            TapHandler { onTapped: wqs.selectAll() }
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
            objectName: "wrongLoading"
            visible: wqs.loading
            anchors.centerIn: parent
            size: 28
        }

        Column {
            objectName: "wrongEmptyState"
            visible: !wqs.loading && wqs.empty
            anchors.centerIn: parent
            spacing: 12
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "quiz"; size: 56; color: page.danger }
            DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "暂无错题"; size: 18; font.weight: Font.DemiBold }
            DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "点击右下角 + 添加错题"; color: Theme.textSecondary }
        }

        Row {
            id: chipRow
            objectName: "wrongChips"
            visible: !wqs.loading && !wqs.empty
            x: 16
            y: 4
            height: visible ? 34 : 0
            spacing: 8
            Repeater {
                model: wqs.chips
                delegate: Rectangle {
                    id: chip
                    required property wrongPartitionChip modelData
                    readonly property bool chosen: wqs.filter === modelData.key
                    objectName: "wrongChip_" + modelData.key
                    width: chipLabel.implicitWidth + 28
                    height: 32
                    radius: 16
                    color: chosen ? Qt.rgba(0.42, 0.5, 0.84, 0.16) : Theme.cardColor
                    border.width: 1
                    border.color: chosen ? page.accent : Theme.cardBorderColor
                    DsText {
                        id: chipLabel
                        anchors.centerIn: parent
                        text: chip.modelData.text
                        size: 13
                        color: chip.chosen ? page.accent : Theme.textPrimary
                    }
                    TapHandler { onTapped: wqs.filter = chip.modelData.key }
                }
            }
        }

        DsText {
            objectName: "wrongPartitionEmpty"
            visible: !wqs.loading && !wqs.empty && wqs.cards.count === 0
            anchors.centerIn: parent
            text: "该分区暂无错题"
            color: Theme.textSecondary
        }

        ListView {
            id: list
            objectName: "wrongList"
            visible: !wqs.loading && !wqs.empty
            anchors.fill: parent
            anchors.topMargin: chipRow.height + 12
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 12
            cacheBuffer: 200
            model: wqs.cards
            reuseItems: true
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: {
                if (contentY - originY < -70)
                    wqs.refresh()
            }
            bottomMargin: 88

            // Rows are reused: everything a row draws, its name included,
            // follows its required properties, so a row taken back from the
            // list's pool for another entry keeps nothing of the one before.
            delegate: Item {
                id: row
                required property double entryId
                required property string courseName
                required property string content
                required property string masteryLabel
                required property color masteryColor
                required property string reviewCountText
                required property string nextReview
                required property bool reviewDue
                required property string tagText
                required property color tagColor
                required property string metaLine
                required property bool selected

                objectName: "wrongRow_" + entryId
                width: list.width
                height: face.implicitHeight

                SpringSwipeTrigger {
                    id: swipe
                    objectName: "wq_dismiss_" + row.entryId
                    visible: !wqs.selectMode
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
                        wqs.flyToDelete(row.entryId, flying.sceneRect(rect), laidOut, flying.centreOf(deleteButton))
                    }

                    WrongQuestionCardView {
                        id: face
                        objectName: "wrongCard_" + row.entryId
                        width: swipe.width
                        courseName: row.courseName
                        content: row.content
                        masteryLabel: row.masteryLabel
                        masteryColor: row.masteryColor
                        reviewCountText: row.reviewCountText
                        nextReview: row.nextReview
                        reviewDue: row.reviewDue
                        tagText: row.tagText
                        tagColor: row.tagColor
                        metaLine: row.metaLine
                        onReviewRequested: wqs.review(row.entryId)
                        TapHandler { onTapped: wqs.showDetail(row.entryId) }
                    }
                }

                // The select mode's card is made only in that mode, so a
                // card that comes into sight builds one face, not two.
                Repeater {
                    model: wqs.selectMode ? 1 : 0
                    delegate: WrongQuestionCardView {
                        anchors.fill: parent
                        objectName: "wrongSelectCard_" + row.entryId
                        courseName: row.courseName
                        content: row.content
                        masteryLabel: row.masteryLabel
                        masteryColor: row.masteryColor
                        reviewCountText: row.reviewCountText
                        nextReview: row.nextReview
                        reviewDue: row.reviewDue
                        tagText: row.tagText
                        tagColor: row.tagColor
                        metaLine: row.metaLine
                        selectMode: true
                        selected: row.selected
                        TapHandler { onTapped: wqs.toggleSelect(row.entryId) }
                    }
                }
            }
        }

        FlyingCardLayer {
            id: flying
            anchors.fill: parent
            flights: wqs.flights
            face: Component {
                WrongQuestionCardView {
                    property double flyingItemId
                    width: 360
                    courseName: wqs.cards.value(flyingItemId, "courseName") || ""
                    content: wqs.cards.value(flyingItemId, "content") || ""
                    masteryLabel: wqs.cards.value(flyingItemId, "masteryLabel") || ""
                    reviewCountText: wqs.cards.value(flyingItemId, "reviewCountText") || ""
                    nextReview: wqs.cards.value(flyingItemId, "nextReview") || ""
                    tagText: wqs.cards.value(flyingItemId, "tagText") || ""
                    metaLine: wqs.cards.value(flyingItemId, "metaLine") || ""
                }
            }
        }
    }

    // ---- "+" ---------------------------------------------------------------
    Rectangle {
        objectName: "addButton"
        visible: !wqs.selectMode
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        radius: 28
        color: page.accent
        DsIcon { anchors.centerIn: parent; name: "add"; size: 28; color: "white" }
        // Takes the press, so the card the button floats over stays shut.
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: wqs.openAdd()
        }
    }

    // ---- batch bar (select mode) --------------------------------------------
    Rectangle {
        id: batchBar
        objectName: "batchBar"
        visible: wqs.selectMode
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
            text: "已选 " + wqs.selectedCount + " 项"
            size: 15
        }
        Rectangle {
            id: batchDelete
            objectName: "batchDeleteButton"
            readonly property bool active: wqs.canBatchDelete
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: batchRow.implicitWidth + 32
            height: 40
            radius: 20
            color: page.danger
            opacity: active || wqs.deleting ? 1 : 0.4
            Row {
                id: batchRow
                anchors.centerIn: parent
                spacing: 6
                DsSpinner { visible: wqs.deleting; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsIcon { visible: !wqs.deleting; name: "delete"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsText { anchors.verticalCenter: parent.verticalCenter; text: "删除选中"; color: "white"; size: 15 }
            }
            TapHandler {
                enabled: batchDelete.active
                onTapped: wqs.confirmBatchDelete()
            }
        }
    }
}
