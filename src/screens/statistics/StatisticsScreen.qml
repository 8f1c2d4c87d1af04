import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Statistics
import Brenmoor.Kit

// "/statistics": study and usage time in four tabs. Rules and figures are
// StatisticsScreenState's; this file draws.
Item {
    id: screen

    readonly property StatisticsScreenState statsState: screenState

    StatisticsScreenState {
        id: screenState
        active: screen.visible
    }
    Component.onCompleted: screenState.start()

    Item {
        id: topRow
        width: Math.min(920, screen.width - 32)
        x: (screen.width - width) / 2
        y: 14
        height: 40

        CapsuleSegmented {
            id: tabs
            objectName: "statisticsTabs"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(360, topRow.width - refresh.width - 12)
            items: ["概览", "趋势", "分布", "时间线"]
            selectedIndex: screenState.tab
            onChanged: index => screenState.tab = index
        }

        CapsuleChip {
            id: refresh
            objectName: "statisticsRefresh"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "refresh"
            label: ""
            tooltip: "刷新学习数据"
            onTap: screenState.refresh()
        }
    }

    SwipeView {
        id: pages
        objectName: "statisticsPages"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topRow.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 6
        clip: true
        currentIndex: screenState.tab
        onCurrentIndexChanged: screenState.tab = currentIndex

        StatisticsOverviewPage {
            objectName: "overviewPage"
            stats: screenState
        }
        StatisticsTrendPage {
            objectName: "trendPage"
            stats: screenState
        }
        StatisticsDistributionPage {
            objectName: "distributionPage"
            stats: screenState
        }
        StatisticsTimelinePage {
            objectName: "timelinePage"
            stats: screenState
        }
    }
}
