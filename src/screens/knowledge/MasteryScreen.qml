pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// "/mastery": the student's knowledge points by course, as the server
// judges them. MasteryViewState reads the shared holder; this file draws.
Item {
    id: page

    readonly property MasteryViewState viewState: mvs
    readonly property color accent: "#6B7FD7"
    readonly property color dueColor: "#F57C00"

    MasteryViewState {
        id: mvs
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    Row {
        id: bar
        x: 16
        y: 10
        height: 44
        spacing: 8
        Item {
            objectName: "backButton"
            width: 36
            height: 36
            anchors.verticalCenter: parent.verticalCenter
            DsIcon { anchors.centerIn: parent; name: "arrow_back"; size: 20; color: Theme.textPrimary }
            TapHandler { onTapped: mvs.goBack() }
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: "知识点掌握"
            size: 20
            font.weight: Font.DemiBold
        }
    }

    DsSpinner {
        objectName: "masteryLoading"
        visible: mvs.phase === "loading"
        anchors.centerIn: parent
        size: 28
    }

    BoundListView {
        id: list
        objectName: "masteryList"
        visible: mvs.phase !== "loading"
        anchors.fill: parent
        anchors.topMargin: 64
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        spacing: 0
        model: mvs.phase === "data" ? mvs.groups : []
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: {
            if (contentY - originY < -70)
                mvs.refresh()
        }

        headerContent: Column {
            width: list.width
            bottomPadding: 12

            Item {
                visible: mvs.phase === "error" || mvs.phase === "empty"
                width: parent.width
                height: visible ? 160 : 0
                DsText {
                    objectName: "masteryMessage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 120
                    text: mvs.phase === "error" ? "加载失败，下拉重试" : "还没有掌握度数据，先完成一次任务检验吧"
                    color: Theme.textSecondary
                    size: 14
                }
            }

            GlassLite {
                objectName: "masterySummary"
                visible: mvs.phase === "data"
                width: parent.width
                padding: 18
                Column {
                    width: list.width - 36
                    spacing: 10
                    Item {
                        width: parent.width
                        height: 24
                        DsText {
                            objectName: "masterySummaryLine"
                            anchors.verticalCenter: parent.verticalCenter
                            text: mvs.summaryLine
                            size: 17
                            font.weight: Font.DemiBold
                        }
                        DsText {
                            objectName: "masteryDue"
                            visible: mvs.dueText.length > 0
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: mvs.dueText
                            color: page.dueColor
                            size: 14
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 7
                        radius: 3.5
                        color: Theme.inputBg
                        Rectangle { width: parent.width * mvs.ratio; height: parent.height; radius: 3.5; color: page.accent }
                    }
                    DsText {
                        width: parent.width
                        text: "判定口径：做过 ≥3 次且正确率 ≥80% 记为已掌握；正确率 <60% 或 3 天没碰算待复习"
                        wrapMode: Text.Wrap
                        size: 12
                        color: Theme.textSecondary
                    }
                }
            }
        }

        delegate: Column {
            id: group
            required property masteryGroup modelData
            required property int index
            objectName: "masteryGroup_" + index
            width: list.width
            bottomPadding: 12

            Row {
                height: 36
                spacing: 8
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 4; height: 16; radius: 2; color: page.accent }
                DsText {
                    objectName: "masteryGroupTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: group.modelData.title
                    size: 16
                    font.weight: Font.DemiBold
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: group.modelData.masteredText
                    size: 13
                    color: Theme.textSecondary
                }
                DsText {
                    visible: group.modelData.dueText.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: group.modelData.dueText
                    size: 13
                    color: page.dueColor
                }
            }
            Repeater {
                model: group.modelData.rows
                delegate: Rectangle {
                    id: row
                    required property masteryRow modelData
                    width: group.width
                    height: 62
                    radius: 12
                    color: Theme.cardColor
                    border.width: 1
                    border.color: Theme.cardBorderColor
                    Column {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 110
                        spacing: 4
                        DsText { width: parent.width; text: row.modelData.title; size: 15; elide: Text.ElideRight }
                        DsText { width: parent.width; text: row.modelData.line; size: 12; color: Theme.textSecondary; elide: Text.ElideRight }
                    }
                    DsText {
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        size: 13
                        font.weight: Font.DemiBold
                        color: row.modelData.state === "due" ? page.dueColor
                            : row.modelData.state === "mastered" ? Theme.statusSuccess : Theme.textSecondary
                    }
                }
            }
        }
    }
}
