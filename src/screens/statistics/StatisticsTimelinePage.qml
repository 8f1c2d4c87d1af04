pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// The tab "时间线": the last 24 hours as a chart, then every slice of the
// last 30 days, newest first, grouped by day. The rows are made only as
// they scroll into view.
BoundListView {
    id: timelinePage

    property StatisticsScreenState stats
    readonly property real columnWidth: Math.min(920, width - 32)
    readonly property real columnX: (width - columnWidth) / 2
    property bool armed: false

    clip: true
    boundsBehavior: Flickable.DragOverBounds
    model: stats ? stats.timelineRows : null

    // The header's height moves (the refresh spinner's room, figures that
    // arrive late): until the reader scrolls, the page stays at its top, its
    // first card whole.
    property bool scrolledByReader: false
    onMovementEnded: scrolledByReader = contentY - originY > 1
    onOriginYChanged: {
        if (!scrolledByReader && !moving)
            contentY = originY
    }

    onContentYChanged: {
        if (dragging && contentY - originY < -64)
            armed = true
    }
    onDraggingChanged: {
        if (!dragging && armed) {
            armed = false
            stats.refresh()
        }
    }

    headerContent: Column {
        width: timelinePage.width
        spacing: 14
        topPadding: timelinePage.stats.refreshing ? 40 : 12
        bottomPadding: 6

        StatisticsCard {
            objectName: "dayCard"
            x: timelinePage.columnX
            width: timelinePage.columnWidth
            title: "最近 24 小时使用"

            Row {
                width: parent.width
                StatisticsFigure {
                    objectName: "dayTotal"
                    width: parent.width / 2
                    label: "前台总时长"
                    value: timelinePage.stats.timeline.totalText
                }
                StatisticsFigure {
                    objectName: "dayStudy"
                    width: parent.width / 2
                    label: "其中学习"
                    value: timelinePage.stats.timeline.studyText
                }
            }
            UsageTimelineChart {
                objectName: "timelineChart"
                width: parent.width
                height: 168
                bins: timelinePage.stats.bins
                color: Theme.accentColor
                labelColor: Theme.textSecondary
                gridColor: Theme.dividerColor
                // Painted only while this page is shown or next to it (a
                // swipe brings it in); away from it the bins wait.
                live: timelinePage.SwipeView.view === null || timelinePage.SwipeView.isCurrentItem
                      || timelinePage.SwipeView.isNextItem || timelinePage.SwipeView.isPreviousItem
                Accessible.role: Accessible.Chart
                Accessible.name: spokenLabel
            }
            Row {
                spacing: 16
                Row {
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 4
                        radius: 2
                        color: Theme.accentColor
                    }
                    DsText {
                        text: "学习"
                        size: 11
                        color: Theme.textSecondary
                    }
                }
                Row {
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 4
                        radius: 2
                        color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.45)
                    }
                    DsText {
                        text: "其他使用"
                        size: 11
                        color: Theme.textSecondary
                    }
                }
            }
            StatisticsNote {
                text: "纵轴为每 30 分钟的前台时长，重叠时段只计算一次。"
            }
        }

        StatisticsCard {
            objectName: "detailCard"
            x: timelinePage.columnX
            width: timelinePage.columnWidth
            title: "使用明细"
            trailing: timelinePage.stats.timeline.countText

            Row {
                spacing: 8
                CapsuleChip {
                    objectName: "allChip"
                    label: "全部"
                    selected: !timelinePage.stats.timeline.studyOnly
                    onTap: timelinePage.stats.setStudyOnly(false)
                }
                CapsuleChip {
                    objectName: "studyOnlyChip"
                    label: "仅学习"
                    selected: timelinePage.stats.timeline.studyOnly
                    onTap: timelinePage.stats.setStudyOnly(true)
                }
            }
            StatisticsNote {
                objectName: "detailNote"
                visible: text !== ""
                text: timelinePage.stats.timeline.note
            }
            Item {
                width: parent.width
                height: 28
                Row {
                    id: expandButton
                    objectName: "expandButton"
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    DsText {
                        objectName: "expandText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: timelinePage.stats.timeline.buttonText
                        size: 13
                        color: Theme.accentColor
                    }
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: timelinePage.stats.timeline.showAll ? "expand_less" : "expand_more"
                        size: 18
                        color: Theme.accentColor
                    }
                }
                MouseArea {
                    anchors.fill: expandButton
                    cursorShape: Qt.PointingHandCursor
                    onClicked: timelinePage.stats.toggleShowAll()
                }
            }
        }
    }

    delegate: Column {
        id: rowItem
        required property statsSliceRow row
        required property int index
        x: timelinePage.columnX
        width: timelinePage.columnWidth
        spacing: 8
        topPadding: row.firstOfDay ? 10 : 0
        bottomPadding: 8

        DsText {
            visible: rowItem.row.firstOfDay
            text: rowItem.row.day
            size: 13
            font.weight: Font.DemiBold
            color: Theme.textSecondary
            leftPadding: 4
        }
        StatisticsSliceRow {
            objectName: "sliceRow_" + rowItem.index
            width: parent.width
            item: rowItem.row
        }
    }

    footerContent: Item {
        width: timelinePage.width
        height: emptyCard.visible ? emptyCard.height + 40 : 40

        StatisticsCard {
            id: emptyCard
            objectName: "timelineEmpty"
            visible: !timelinePage.stats.timeline.hasRows
            x: timelinePage.columnX
            y: 8
            width: timelinePage.columnWidth

            StatisticsEmptyState {
                icon: "schedule"
                title: timelinePage.stats.timeline.emptyTitle
                text: timelinePage.stats.timeline.emptyText
            }
        }
    }

    ScrollBar.vertical: ScrollBar {}
}
