import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// The tab "概览": date line, today's hero card, tasks and streak, the week,
// task progress and the sync line.
StatisticsPage {
    id: overview

    // 1. Date line
    Item {
        width: parent.width
        height: 24

        DsText {
            objectName: "dateLine"
            anchors.verticalCenter: parent.verticalCenter
            text: overview.stats.hero.dateLine
            size: 13
            color: Theme.textSecondary
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: Theme.statusSuccess
            }
            DsText {
                text: "正在记录"
                size: 12
                color: Theme.textSecondary
            }
        }
    }

    // 2. Hero card
    StatisticsCard {
        objectName: "heroCard"

        Item {
            width: parent.width
            height: 22
            Row {
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "menu_book"
                    size: 18
                    color: Theme.accentColor
                }
                DsText {
                    text: "今日学习"
                    size: 14
                    font.weight: Font.DemiBold
                }
            }
            DsText {
                objectName: "runText"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: overview.stats.hero.runText
                size: 12
                color: Theme.textSecondary
            }
        }
        DsText {
            objectName: "todayStudy"
            width: parent.width
            text: overview.stats.hero.todayText
            size: 40
            font.weight: Font.Bold
            color: Theme.accentColor
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 18
        }
        DsText {
            objectName: "todayMessage"
            width: parent.width
            wrapMode: Text.Wrap
            text: overview.stats.hero.message
            size: 13
            color: Theme.textSecondary
        }
    }

    // 3. Two metric cards
    Row {
        width: parent.width
        spacing: 14

        StatisticsMetric {
            objectName: "taskMetric"
            width: (parent.width - 14) / 2
            icon: "task_alt"
            iconColor: Theme.statusSuccess
            label: "今日任务"
            value: overview.stats.tasks.tasksValue
            caption: overview.stats.tasks.tasksCaption
            tappable: true
            onTapped: overview.stats.openTasks()
        }
        StatisticsMetric {
            objectName: "streakMetric"
            width: (parent.width - 14) / 2
            icon: "local_fire_department"
            iconColor: Theme.accentColor
            label: "连续学习"
            value: overview.stats.tasks.streakValue
            caption: overview.stats.tasks.streakCaption
        }
    }

    // 4. The week
    StatisticsCard {
        objectName: "weekCard"
        title: "本周学习"

        Item {
            width: parent.width
            height: weekTotal.height
            DsText {
                id: weekTotal
                text: overview.stats.week.totalText
                size: 28
                font.weight: Font.Bold
            }
            DsText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: overview.stats.week.daysText
                size: 12
                color: Theme.textSecondary
            }
        }
        StatisticsNote {
            text: "周一至今天 · 仅统计学习模块的前台时长"
        }
        UsageBarChart {
            objectName: "weekChart"
            visible: overview.stats.week.hasData
            width: parent.width
            series: overview.stats.weekSeries
            color: Theme.accentColor
            labelColor: Theme.textSecondary
            plotHeight: 116
            weekLabels: true
        }
        StatisticsEmptyState {
            visible: !overview.stats.week.hasData
            icon: "bar_chart"
            title: "本周还没有学习记录"
            text: "打开课程、专注或目标课程库后，这里会自动更新。"
        }
    }

    // 5. Task progress
    StatisticsCard {
        objectName: "taskCard"
        title: "任务完成情况"

        DsSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overview.stats.tasks.phase === 0
            running: visible
        }
        StatisticsNote {
            visible: overview.stats.tasks.phase === 2
            text: "任务数据暂时未能加载，可下拉刷新重试。"
        }
        Column {
            visible: overview.stats.tasks.phase === 1
            width: parent.width
            spacing: 10

            Item {
                width: parent.width
                height: progressTitle.height
                DsText {
                    id: progressTitle
                    objectName: "progressTitle"
                    text: overview.stats.tasks.progressTitle
                    size: 15
                    font.weight: Font.DemiBold
                }
                DsText {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: overview.stats.tasks.progressCount
                    size: 14
                    font.weight: Font.DemiBold
                    color: Theme.statusSuccess
                }
            }
            Rectangle {
                width: parent.width
                height: 7
                radius: 3.5
                color: Qt.rgba(Theme.dividerColor.r, Theme.dividerColor.g, Theme.dividerColor.b, Theme.dividerColor.a * 0.5)
                Rectangle {
                    width: parent.width * overview.stats.tasks.progressRatio
                    height: parent.height
                    radius: 3.5
                    color: Theme.statusSuccess
                }
            }
            StatisticsNote {
                text: overview.stats.tasks.progressCaption
            }
            StatisticsDivider {}
            Row {
                width: parent.width
                StatisticsFigure {
                    width: parent.width / 2
                    label: "近 7 天完成率"
                    value: overview.stats.tasks.weeklyRate
                }
                Rectangle {
                    width: 1
                    height: 40
                    color: Theme.dividerColor
                }
                StatisticsFigure {
                    width: parent.width / 2 - 1
                    leftPadding: 16
                    label: "连续学习"
                    value: overview.stats.tasks.streakDays
                }
            }
        }
    }

    // 6. Sync line
    StatisticsCard {
        objectName: "syncLine"
        padding: 12

        Row {
            spacing: 8
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: overview.stats.hero.syncPending ? "cloud_upload" : "cloud_done"
                size: 18
                color: overview.stats.hero.syncPending ? Theme.accentColor : Theme.statusSuccess
            }
            DsText {
                objectName: "syncText"
                anchors.verticalCenter: parent.verticalCenter
                text: overview.stats.hero.syncText
                size: 12
                color: Theme.textSecondary
            }
        }
    }
}
