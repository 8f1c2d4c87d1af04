import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// The tab "分布": today's modules, or the courses of the last 7 days. The
// two views keep their own scroll positions.
StatisticsPage {
    id: distribution

    property var positions: ({})
    readonly property bool courses: stats ? stats.showCourses : false

    onCoursesChanged: {
        positions[courses ? "modules" : "courses"] = contentY
        contentY = positions[courses ? "courses" : "modules"] ?? 0
    }

    StatisticsCard {
        objectName: "distributionCard"
        title: distribution.courses ? "近 7 天课程学习" : "今日时间去向"

        Row {
            spacing: 8
            CapsuleChip {
                objectName: "modulesChip"
                icon: "pie_chart"
                label: "今日模块"
                selected: !distribution.courses
                onTap: distribution.stats.showCourses = false
            }
            CapsuleChip {
                objectName: "coursesChip"
                icon: "menu_book"
                label: "近 7 天课程"
                selected: distribution.courses
                onTap: distribution.stats.showCourses = true
            }
        }

        // Today's modules
        Column {
            objectName: "modulesView"
            visible: !distribution.courses && distribution.stats.modules.hasData
            width: parent.width
            spacing: 12

            Row {
                width: parent.width
                StatisticsFigure {
                    width: parent.width / 3
                    label: "学习时间"
                    value: distribution.stats.modules.studyText
                }
                StatisticsFigure {
                    width: parent.width / 3
                    label: "学习占比"
                    value: distribution.stats.modules.shareText
                }
                StatisticsFigure {
                    width: parent.width / 3
                    label: "前台总时长"
                    value: distribution.stats.modules.totalText
                }
            }
            StatisticsDivider {}
            Repeater {
                model: distribution.stats.moduleRows
                delegate: StatisticsRankRow {
                    required property statsRankRow row
                    item: row
                }
            }
            StatisticsNote {
                text: "前台总时长包含学习与其他使用，重叠时段只计算一次。"
            }
        }
        StatisticsEmptyState {
            visible: !distribution.courses && !distribution.stats.modules.hasData
            icon: "pie_chart"
            title: "今天还没有使用记录"
            text: "使用不同模块后，可以在这里看到时间分配。"
        }

        // Courses of the last 7 days
        Column {
            objectName: "coursesView"
            visible: distribution.courses
            width: parent.width
            spacing: 12

            StatisticsNote {
                text: "来源：课程学习记录，与前台使用时长分开统计，不相加。"
            }
            DsSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: distribution.stats.courses.phase === 0
                running: visible
            }
            StatisticsNote {
                objectName: "coursesFailed"
                visible: distribution.stats.courses.phase === 2
                text: "课程记录未能加载，可下拉刷新重试。"
            }
            StatisticsEmptyState {
                visible: distribution.stats.courses.phase === 1 && !distribution.stats.courses.hasData
                icon: "menu_book"
                title: "近 7 天没有课程记录"
                text: "完成一次课程学习后，课程分布会自动更新。"
            }
            Column {
                visible: distribution.stats.courses.phase === 1 && distribution.stats.courses.hasData
                width: parent.width
                spacing: 12

                Item {
                    width: parent.width
                    height: courseSum.height
                    DsText {
                        id: courseSum
                        objectName: "courseSum"
                        text: distribution.stats.courses.sumText
                        size: 28
                        font.weight: Font.Bold
                    }
                    DsText {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: distribution.stats.courses.countText
                        size: 12
                        color: Theme.textSecondary
                    }
                }
                StatisticsDivider {}
                Repeater {
                    model: distribution.stats.courseRows
                    delegate: StatisticsRankRow {
                        required property statsRankRow row
                        item: row
                    }
                }
            }
        }
    }
}
