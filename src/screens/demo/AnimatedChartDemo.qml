pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Demo
import Brenmoor.Core
import Brenmoor.Kit

// Animated chart: the week's study hours as bars that grow in, rest, and
// grow again.
Item {
    id: demo

    readonly property color indigo: "#6B7FD7"
    readonly property color green: "#3E9B63"

    AnimatedChartDemoState {
        id: chart
    }

    Column {
        id: header
        x: 20
        y: 20
        width: demo.width - 40

        DsText {
            text: "本周学习时长"
            size: 20
            font.weight: Font.Bold
            color: Theme.textPrimary
        }
        Item { width: 1; height: 4 }
        DsText {
            text: "总计 12.5 小时"
            size: 15
            color: Theme.textSecondary
        }
    }

    // The bars, one equal column per day, aligned to the bottom.
    Row {
        id: barRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.top: header.bottom
        anchors.topMargin: 32
        anchors.bottom: summary.top
        anchors.bottomMargin: 24

        Repeater {
            model: chart.bars

            Item {
                id: column

                required property var modelData

                width: barRow.width / 7
                height: barRow.height

                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    anchors.bottom: parent.bottom

                    DsText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: column.modelData.showLabel
                        text: column.modelData.label
                        size: 12
                        font.weight: Font.DemiBold
                        color: column.modelData.highlighted ? demo.indigo : Theme.textSecondary
                    }
                    Item { width: 1; height: 4; visible: column.modelData.showLabel }
                    Rectangle {
                        width: parent.width
                        height: column.modelData.height
                        radius: 8
                        color: column.modelData.highlighted ? demo.indigo : Theme.withOpacity(demo.indigo, 0.25)
                        Behavior on height { NumberAnimation { duration: 100 } }
                    }
                    Item { width: 1; height: 8 }
                    DsText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: column.modelData.day
                        size: 13
                        font.weight: column.modelData.highlighted ? Font.DemiBold : Font.Normal
                        color: column.modelData.highlighted ? demo.indigo : Theme.textSecondary
                    }
                }
            }
        }
    }

    // The summary card.
    Item {
        id: summary
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        height: summaryRow.implicitHeight + 32

        DsShadow {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 16
            shadows: Theme.cardShadows
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.cardColor
        }

        Row {
            id: summaryRow
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                radius: 12
                color: Theme.withOpacity(demo.green, 0.12)
                DsIcon {
                    anchors.centerIn: parent
                    name: "trending_up"
                    size: 24
                    color: demo.green
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                DsText {
                    text: "比上周 +18%"
                    size: 17
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                DsText {
                    text: "继续保持，你做得很棒!"
                    size: 13
                    color: "#8A8A8E"
                }
            }
        }
    }
}
