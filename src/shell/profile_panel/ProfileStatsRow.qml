pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// Today's tasks and this week's progress, side by side in one glass card.
Item {
    id: stats

    required property ProfilePanelState panelState
    readonly property bool ready: panelState.statsPhase === ProfilePanelState.Ready

    implicitHeight: ready ? 110 : 92

    component Cell: Item {
        id: cell
        property string icon
        property color tint
        property string value
        property string unit
        property string label
        property string hint
        property string route
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: stats.panelState.open(cell.route)
        Column {
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 36
            spacing: 4
            Row {
                spacing: 8
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: cell.icon
                    size: 18
                    color: cell.tint
                }
                DsText {
                    anchors.baseline: unitText.baseline
                    text: cell.value
                    size: 24
                    font.weight: Font.Bold
                    color: Theme.textStrong
                }
                DsText {
                    id: unitText
                    anchors.verticalCenter: parent.verticalCenter
                    text: cell.unit
                    size: 12
                    color: Theme.textSecondary
                }
            }
            DsText { text: cell.label; size: 13; color: Theme.textPrimary }
            DsText {
                width: parent.width
                text: cell.hint
                size: 11
                color: Theme.textTertiary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        TapHandler {
            onTapped: stats.panelState.open(cell.route)
        }
    }

    DsSpinner {
        visible: stats.panelState.statsPhase === ProfilePanelState.Loading
        anchors.centerIn: parent
    }
    DsText {
        objectName: "statsUnavailable"
        visible: stats.panelState.statsPhase === ProfilePanelState.Failed
        anchors.centerIn: parent
        text: "进度暂不可用"
        size: 13
        color: Theme.textSecondary
    }
    GlassSurface {
        visible: stats.ready
        anchors.fill: parent
        radius: 18
        Cell {
            objectName: "statsToday"
            width: stats.width / 2
            height: stats.height
            icon: "task_alt"
            tint: "#3E9B63"
            value: stats.panelState.todayValue
            unit: "项"
            label: "今日任务"
            hint: stats.panelState.todayHint
            route: "/tasks"
        }
        Rectangle {
            x: stats.width / 2
            y: 18
            width: 1
            height: stats.height - 36
            color: Theme.dividerColor
        }
        Cell {
            objectName: "statsWeek"
            x: stats.width / 2
            width: stats.width / 2
            height: stats.height
            icon: "insights"
            tint: "#6B7FD7"
            value: stats.panelState.weekValue
            unit: "%"
            label: "本周进度"
            hint: stats.panelState.weekHint
            route: "/statistics"
        }
    }
}
