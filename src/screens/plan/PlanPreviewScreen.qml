pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Plan
import Brenmoor.Core
import Brenmoor.Kit

// "/plans/preview": a just-generated plan before the student takes it on,
// with adopt, regenerate and discard. Rules are PlanPreviewController's;
// this file draws.
Item {
    id: page

    property var planId
    property string goal
    property string startDate
    property string endDate
    property var dailyMinutes
    property var aiContent
    readonly property PlanPreviewController previewState: ctl
    readonly property color accent: "#6B7FD7"

    PlanPreviewController {
        id: ctl
        planId: page.planId
        goal: page.goal
        startDate: page.startDate
        endDate: page.endDate
        dailyMinutes: page.dailyMinutes
        aiContent: page.aiContent
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    // ---- app bar -----------------------------------------------------------
    Item {
        id: bar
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
                objectName: "previewBackButton"
                icon: "arrow_back"
                tip: "返回"
                onActivated: ctl.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "计划预览"
                size: 20
                font.weight: Font.DemiBold
            }
        }
    }

    // ---- body ----------------------------------------------------------------
    // A list: the cards, the overview and the schedule's heading in its
    // header; as its rows the days of a decoded plan, or raw content one
    // piece of the text each, so that a long plan or text is laid out and
    // drawn only where it is in sight.
    BoundListView {
        id: scroller
        objectName: "previewBody"
        anchors.top: bar.bottom
        anchors.bottom: actionBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        readonly property real side: Math.max(16, (width - 860) / 2)
        readonly property real columnWidth: width - 2 * side
        readonly property bool raw: ctl.contentView === PlanPreviewController.Raw
        readonly property bool structured: ctl.contentView === PlanPreviewController.Structured

        model: raw ? ctl.rawPieces : (structured ? ctl.content.days : [])
        delegate: raw ? rawPiece : dayRow

        headerContent: Item {
            width: scroller.width
            height: column.implicitHeight + (scroller.raw ? 32 : 16)

            Column {
                id: column
                x: scroller.side
                y: 16
                width: scroller.columnWidth
                spacing: 16

                Rectangle {
                    objectName: "previewGoalCard"
                    width: column.width
                    height: goalColumn.implicitHeight + 40
                    radius: 16
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: page.accent }
                        GradientStop { position: 1; color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.8) }
                    }
                    Column {
                        id: goalColumn
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 10
                        Row {
                            spacing: 8
                            Rectangle {
                                width: 26
                                height: 26
                                radius: 7
                                color: Qt.rgba(1, 1, 1, 0.2)
                                DsIcon { anchors.centerIn: parent; name: "auto_fix_high"; iconSet: "material"; size: 16; color: "white" }
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "AI 生成计划"
                                size: 13
                                color: Qt.rgba(1, 1, 1, 0.7)
                            }
                        }
                        DsText {
                            objectName: "previewGoal"
                            width: parent.width
                            text: ctl.goal
                            size: 22
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                            color: "white"
                        }
                    }
                }

                GlassLite {
                    objectName: "previewInfoCard"
                    width: column.width
                    height: 84
                    radius: 16
                    strength: 0.12
                    Row {
                        anchors.fill: parent
                        anchors.topMargin: 14
                        anchors.bottomMargin: 14
                        InfoItem { icon: "calendar_today"; label: "开始"; value: ctl.startDate; first: true }
                        InfoItem { icon: "event"; label: "结束"; value: ctl.endDate }
                        InfoItem { icon: "schedule"; label: "每日"; value: ctl.minutesText }
                    }
                }

                PlanPreviewContent {
                    width: column.width
                    controller: ctl
                }
            }
        }

        // One day of a decoded plan: its label and its tasks on a card.
        Component {
            id: dayRow
            Item {
                id: day
                required property int index
                required property var modelData
                x: scroller.side
                width: scroller.columnWidth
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
                            color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.1)
                            DsText {
                                id: dayLabel
                                objectName: "planDayLabel_" + day.index
                                anchors.centerIn: parent
                                text: ctl.dayLabel(day.modelData.date, day.index)
                                size: 12
                                font.weight: Font.DemiBold
                                color: page.accent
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
                                            color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.1)
                                            DsText {
                                                id: courseTag
                                                anchors.centerIn: parent
                                                text: task.modelData.courseName === undefined ? "" : task.modelData.courseName
                                                size: 11
                                                color: page.accent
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

        // One piece of the raw content on its slice of the card: the card is
        // drawn taller than the slice and cut, so the slices join into one
        // card with its corners and shadow at the two ends only.
        Component {
            id: rawPiece
            Item {
                id: piece
                required property int index
                required property string modelData
                readonly property bool first: index === 0
                readonly property bool last: index === scroller.count - 1
                readonly property real shade: 24  // room for the card's shadow

                objectName: "planRawPiece_" + index
                x: scroller.side
                width: scroller.columnWidth
                height: pieceText.implicitHeight + (first ? 16 : 0) + (last ? 16 : 0)

                Item {
                    x: -piece.shade
                    y: piece.first ? -piece.shade : 0
                    width: piece.width + 2 * piece.shade
                    height: piece.height + (piece.first ? piece.shade : 0) + (piece.last ? piece.shade : 0)
                    clip: true
                    GlassLite {
                        x: piece.shade
                        y: piece.first ? piece.shade : -32
                        width: piece.width
                        height: piece.height + (piece.first ? 0 : 32) + (piece.last ? 0 : 32)
                        radius: 16
                        strength: 0.12
                    }
                }
                TextEdit {
                    id: pieceText
                    objectName: "planRawText"
                    x: 16
                    y: piece.first ? 16 : 0
                    width: piece.width - 32
                    text: piece.modelData
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: Theme.textPrimary
                    selectionColor: page.accent
                    font.pixelSize: Theme.textSize(14, Theme.textScale)
                }
            }
        }

        footerContent: Item { width: scroller.width; height: 16 }
    }

    // ---- action bar ------------------------------------------------------------
    Rectangle {
        id: actionBar
        objectName: "previewActionBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 78
        color: Theme.cardColor
        Rectangle {
            anchors.bottom: parent.top
            width: parent.width
            height: 8
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, Theme.dark ? 0.3 : 0.06) }
            }
        }
        Row {
            id: actions
            x: Math.max(16, (parent.width - 860) / 2)
            width: parent.width - 2 * x
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            readonly property real unit: (width - 20) / 4
            PlanActionButton {
                objectName: "previewDiscardButton"
                width: actions.unit
                label: "放弃"
                tint: Theme.cardBorderColor
                textColor: Theme.textSecondary
                busy: ctl.discarding
                enabled: !ctl.busy
                onActivated: ctl.discardPlan()
            }
            PlanActionButton {
                objectName: "previewRegenerateButton"
                width: actions.unit
                label: "重新生成"
                enabled: !ctl.busy
                onActivated: ctl.regenerate()
            }
            PlanActionButton {
                objectName: "previewAdoptButton"
                width: actions.unit * 2
                label: "采用此计划"
                filled: true
                textColor: "white"
                busy: ctl.confirming
                enabled: !ctl.busy
                onActivated: ctl.confirmPlan()
            }
        }
    }

    // One column of the info card: a mark, a small label and the value.
    component InfoItem: Item {
        id: info
        property string icon
        property string label
        property string value
        property bool first: false
        width: parent ? parent.width / 3 : 0
        height: parent ? parent.height : 0
        Rectangle {
            visible: !info.first
            width: 1
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.dividerColor
        }
        Column {
            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 4
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: info.icon; iconSet: "material"; size: 18; color: "#6B7FD7" }
            DsText { anchors.horizontalCenter: parent.horizontalCenter; text: info.label; size: 12; color: Theme.textSecondary }
            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: info.value
                size: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
