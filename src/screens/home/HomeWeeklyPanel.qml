pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Home
import Brenmoor.Loading as Loading
import Brenmoor.Core
import Brenmoor.Kit

// The weekly panel: this week's study minutes as seven bars that grow with
// the chart controller, a placeholder while the statistics load, nothing
// after they failed, and an empty state for a week without study.
Item {
    id: weekly

    required property HomeController home
    readonly property real t: weekly.home.chartController.value

    width: parent ? parent.width : 0
    implicitHeight: weekly.home.statisticsFailed ? 0 : (weekly.home.statisticsLoading ? skeleton.implicitHeight
                                                                                        : panel.implicitHeight)
    visible: !weekly.home.statisticsFailed

    // The placeholder: a title block and seven bars, all pulsing.
    Rectangle {
        id: skeleton
        objectName: "homeWeeklySkeleton"
        visible: weekly.home.statisticsLoading
        width: parent.width
        implicitHeight: 20 + 16 + 20 + 120 + 20
        height: implicitHeight
        radius: 16
        color: Theme.cardColor

        Loading.ShimmerBox {
            x: 20
            y: 20
            width: 80
            height: 16
            radius: 4
            controller: weekly.home.shimmerController
        }
        Row {
            x: 20
            y: 56
            width: parent.width - 40
            height: 120
            spacing: (width - 7 * 16) / 6

            Repeater {
                model: 7
                Item {
                    id: slotItem
                    required property int index
                    width: 16
                    height: 120
                    Loading.ShimmerBox {
                        anchors.bottom: parent.bottom
                        width: 16
                        height: weekly.home.skeletonBarHeight(slotItem.index)
                        radius: 4
                        controller: weekly.home.shimmerController
                        phase: 0.08 * slotItem.index
                    }
                }
            }
        }
    }

    HomePanelShell {
        id: panel
        objectName: "homeWeeklyPanel"
        visible: !weekly.home.statisticsLoading
        width: parent.width
        height: implicitHeight
        title: "本周学习"
        subtitle: "周一至今 · 专注时长分布"
        trailing: Rectangle {
            objectName: "homeWeekChip"
            width: chipText.implicitWidth + 16
            height: 22
            radius: 11
            color: Theme.tint(Theme.accentColor, Theme.dark)
            border.width: 1
            border.color: Theme.withOpacity(Theme.accentColor, 0.28)

            DsText {
                id: chipText
                anchors.centerIn: parent
                text: weekly.home.week.chipText
                size: 11
                font.weight: Font.Bold
                color: Theme.accentColor
            }
        }

        Item {
            id: chart
            width: parent.width
            height: 190

            // Four lines at 0, 1/3, 2/3 and the full height.
            Repeater {
                model: 4
                Rectangle {
                    id: gridLine
                    required property int index
                    y: Math.min(chart.height - height, chart.height * gridLine.index / 3)
                    width: chart.width
                    height: 0.6
                    color: Theme.withOpacity(Theme.dividerColor, 0.45)
                }
            }

            Row {
                id: weekBars
                objectName: "homeWeekBars"
                visible: weekly.home.week.total > 0
                anchors.fill: parent

                Repeater {
                    model: weekly.home.week.values

                    Item {
                        id: day
                        required property var modelData
                        required property int index
                        readonly property real minutes: Number(day.modelData)
                        readonly property bool today: day.index === weekly.home.week.todayIndex
                        width: weekBars.width / 7
                        height: weekBars.height

                        Column {
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 0

                            DsText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: day.minutes > 0
                                text: weekly.home.barLabel(day.minutes, weekly.t)
                                size: 10
                                color: day.today ? Theme.accentColor : Theme.textQuaternary
                            }
                            Item {
                                width: 1
                                height: 4
                                visible: day.minutes > 0
                            }
                            Rectangle {
                                objectName: "homeWeekBar" + day.index
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 26
                                height: weekly.home.barHeight(day.minutes, weekly.home.week.largest, weekly.t)
                                radius: 6
                                color: day.today ? Theme.accentColor
                                                 : (day.index < weekly.home.week.todayIndex
                                                        ? Theme.withOpacity(Theme.accentColor, 0.35)
                                                        : (Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.05)))
                            }
                            Item {
                                width: 1
                                height: 6
                            }
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 22
                                height: 20
                                radius: 10
                                color: day.today ? Theme.tint(Theme.accentColor, Theme.dark) : "transparent"

                                DsText {
                                    anchors.centerIn: parent
                                    text: ["一", "二", "三", "四", "五", "六", "日"][day.index]
                                    size: 11
                                    font.weight: day.today ? Font.Bold : Font.Normal
                                    color: day.today ? Theme.accentColor : Theme.textSecondary
                                }
                            }
                        }
                    }
                }
            }

            // A week without study.
            Column {
                objectName: "homeWeekEmpty"
                visible: weekly.home.week.total <= 0
                anchors.centerIn: parent
                spacing: 6

                DsIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "bar_chart"
                    iconSet: "material"
                    size: 28
                    color: Theme.textTertiary
                }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "本周还没有专注记录"
                    size: 14
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "去专注一次，点亮第一根柱子"
                    size: 12
                    color: Theme.textSecondary
                }
                SpringPress {
                    objectName: "homeStartFocus"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: focusLink.implicitWidth
                    height: 28
                    pressedScale: 0.95
                    haptic: false
                    onTap: weekly.home.push("/focus")

                    Row {
                        id: focusLink
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "开始专注"
                            size: 13
                            font.weight: Font.Medium
                            color: Theme.accentColor
                        }
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            size: 12
                            color: Theme.accentColor
                        }
                    }
                }
            }
        }
    }
}
