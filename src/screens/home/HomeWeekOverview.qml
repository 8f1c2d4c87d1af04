pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The week at a glance: focus time, today's tasks and the check-in streak.
GlassSurface {
    id: overview

    required property HomeController home

    objectName: "homeWeekOverview"
    width: parent ? parent.width : 0
    height: implicitHeight
    radius: 18
    padding: 16
    implicitHeight: rows.implicitHeight + topPadding + bottomPadding

    Column {
        id: rows
        width: parent.width

        Repeater {
            model: ["专注时长", "任务完成", "连续打卡"]

            Column {
                id: line
                required property string modelData
                required property int index
                readonly property string value: {
                    const w = overview.home.weekOverview;
                    return [w.focusText, w.taskText, w.streakText][index];
                }
                width: rows.width

                OHairline {
                    visible: line.index > 0
                    width: parent.width
                }
                Item {
                    width: parent.width
                    height: 42
                    DsText {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.modelData
                        size: 14
                        color: Theme.textSecondary
                    }
                    DsText {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.value
                        size: 14
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                    }
                }
            }
        }
    }
}
