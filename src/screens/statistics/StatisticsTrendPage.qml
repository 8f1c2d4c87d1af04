pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// The tab "趋势": the last 7 or 30 days of study.
StatisticsPage {
    id: trendPage

    StatisticsCard {
        objectName: "trendCard"
        title: "学习趋势"

        Row {
            spacing: 8
            Repeater {
                model: [7, 30]
                delegate: CapsuleChip {
                    required property int modelData
                    objectName: "trendChip_" + modelData
                    label: "近 " + modelData + " 天"
                    selected: trendPage.stats.trend.days === modelData
                    onTap: trendPage.stats.setTrendDays(modelData)
                }
            }
        }
        Column {
            spacing: 4
            DsText {
                objectName: "trendTotal"
                text: trendPage.stats.trend.totalText
                size: 28
                font.weight: Font.Bold
            }
            DsText {
                text: trendPage.stats.trend.caption
                size: 12
                color: Theme.textSecondary
            }
        }
        Rectangle {
            objectName: "comparisonPill"
            visible: trendPage.stats.trend.showComparison
            width: pillRow.implicitWidth + 20
            height: 28
            radius: 14
            color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.12)
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 6
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "insights"
                    size: 14
                    color: Theme.accentColor
                }
                DsText {
                    objectName: "comparisonText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: trendPage.stats.trend.comparison
                    size: 12
                    color: Theme.accentColor
                }
            }
        }
        Column {
            visible: trendPage.stats.trend.hasData
            width: parent.width
            spacing: 12

            UsageBarChart {
                objectName: "trendChart"
                width: parent.width
                series: trendPage.stats.trendSeries
                color: Theme.accentColor
                labelColor: Theme.textSecondary
                plotHeight: 154
                showAxis: true
            }
            StatisticsDivider {}
            Row {
                width: parent.width
                StatisticsFigure {
                    width: parent.width / 3
                    label: "日均学习"
                    value: trendPage.stats.trend.averageText
                }
                StatisticsFigure {
                    width: parent.width / 3
                    label: "学习天数"
                    value: trendPage.stats.trend.learnedText
                }
                StatisticsFigure {
                    width: parent.width / 3
                    label: "单日峰值"
                    value: trendPage.stats.trend.peakText
                    note: trendPage.stats.trend.peakDate
                }
            }
            StatisticsNote {
                text: "点按柱形可查看当天时长；课程、专注、笔记等学习模块计入统计。"
            }
        }
        StatisticsEmptyState {
            visible: !trendPage.stats.trend.hasData
            icon: "insights"
            title: "暂无学习趋势"
            text: "学习记录会从当天开始累计，不需要手动补录。"
        }
    }
}
