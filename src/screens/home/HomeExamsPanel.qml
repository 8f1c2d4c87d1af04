pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The wide layout's exams panel: placeholders while the exams load, an
// empty body after a failure, the card "暂无考试安排" for no exam, else a
// grid of countdown cards (cells at most 260 wide, 140 high, 14 apart).
HomePanelShell {
    id: panel

    required property HomeController home
    readonly property int columns: Math.max(1, Math.floor((panel.width - 44 + 14) / (260 + 14)))
    readonly property real cellWidth: Math.min(260, (panel.width - 44 - 14 * (panel.columns - 1)) / panel.columns)

    objectName: "homeExamsPanel"
    width: parent ? parent.width : 0
    height: implicitHeight
    title: "即将到来的考试"
    subtitle: "倒计时按天更新 · 越近越醒目"

    HomeExamSkeleton {
        visible: panel.home.examsLoading
        home: panel.home
    }

    GlassLite {
        objectName: "homeExamsEmpty"
        visible: !panel.home.examsLoading && !panel.home.examsFailed && panel.home.exams.length === 0
        width: parent.width
        height: emptyColumn.implicitHeight + 52
        radius: 24

        Column {
            id: emptyColumn
            y: 26
            width: parent.width
            spacing: 8

            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "calendar"
                size: 26
                color: Theme.withOpacity(Theme.accentColor, 0.7)
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "暂无考试安排"
                size: 13
                color: Theme.textSecondary
            }
        }
    }

    Grid {
        objectName: "homeExamGrid"
        visible: !panel.home.examsLoading && !panel.home.examsFailed && panel.home.exams.length > 0
        columns: panel.columns
        spacing: 14

        Repeater {
            model: panel.home.exams

            HomeExamCard {
                required property var modelData
                exam: modelData
                width: panel.cellWidth
            }
        }
    }
}
