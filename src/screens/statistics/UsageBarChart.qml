pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// One bar per day: bars grow in a staggered elastic wave when the data's
// signature changes, a tap selects a day and shows its value underneath,
// the day labels are thinned out, and an optional axis with grid lines.
Item {
    id: chart

    property alias series: barState.series
    property alias weekLabels: barState.weekLabels
    property color color: Theme.accentColor
    property color labelColor: Theme.textSecondary
    property real plotHeight: 116
    property bool showAxis: false
    readonly property UsageBarChartState chartState: barState

    implicitHeight: plotHeight + 10 + labelRow.height + 10 + readout.height
    height: implicitHeight

    Accessible.role: Accessible.Chart
    Accessible.name: barState.spokenLabel

    UsageBarChartState {
        id: barState
        plotHeight: chart.plotHeight
    }

    Item {
        id: plot
        width: parent.width
        height: chart.plotHeight

        Item {
            id: axis
            visible: chart.showAxis
            width: 48
            height: parent.height

            DsText {
                text: barState.axisTop
                size: 10
                color: chart.labelColor
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: barState.axisMiddle
                size: 10
                color: chart.labelColor
            }
            DsText {
                anchors.bottom: parent.bottom
                text: "0"
                size: 10
                color: chart.labelColor
            }
        }

        Item {
            id: area
            x: chart.showAxis ? 56 : 0
            width: parent.width - x
            height: parent.height
            clip: true

            Repeater {
                model: chart.showAxis ? [0, 0.5, 1] : []
                delegate: Rectangle {
                    required property real modelData
                    y: Math.min(area.height - 1, area.height * modelData)
                    width: area.width
                    height: 1
                    color: chart.labelColor
                    opacity: modelData === 0.5 ? 0.10 : 0.14
                }
            }

            Row {
                anchors.fill: parent

                Repeater {
                    id: columns
                    model: barState.barModel

                    delegate: Item {
                        id: column
                        required property int index
                        required property usageBar bar
                        required property real growth
                        readonly property bool chosen: barState.selected === index
                        objectName: "barColumn_" + index
                        width: area.width / Math.max(1, columns.count)
                        height: area.height

                        Rectangle {
                            id: bar
                            objectName: "bar"
                            x: barState.inset
                            width: Math.max(0, column.width - 2 * barState.inset)
                            height: column.bar.height
                            anchors.bottom: parent.bottom
                            radius: Math.min(4, width / 2)
                            color: column.chosen ? chart.color
                                                 : Qt.rgba(chart.color.r, chart.color.g, chart.color.b, 0.32)
                            transform: Scale {
                                origin.y: bar.height
                                yScale: column.growth
                            }

                            // Square lower corners: only the top is rounded.
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: Math.min(parent.height, 4)
                                color: parent.color
                            }
                        }

                        MouseArea {
                            id: hit
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: barState.select(column.index)
                        }
                        LazyTip {
                            tipText: column.bar.tooltip
                            shown: hit.containsMouse
                            delay: 300
                        }
                    }
                }
            }
        }
    }

    Item {
        id: labelRow
        anchors.top: plot.bottom
        anchors.topMargin: 10
        x: area.x
        width: area.width
        height: 14

        Repeater {
            id: labelRepeater
            model: barState.labels
            delegate: DsText {
                required property var modelData
                readonly property real columnWidth: labelRow.width / Math.max(1, columns.count)
                objectName: "dayLabel_" + modelData.index
                // Centred under its own bar, kept inside the chart.
                x: Math.max(0, Math.min(labelRow.width - width,
                                        (modelData.index + 0.5) * columnWidth - width / 2))
                text: modelData.text
                size: 10
                color: modelData.last ? chart.color : chart.labelColor
                font.weight: modelData.last ? 600 : 400
            }
        }
    }

    Item {
        id: readout
        objectName: "chartReadout"
        anchors.top: labelRow.bottom
        anchors.topMargin: 10
        width: parent.width
        height: 20

        DsText {
            anchors.verticalCenter: parent.verticalCenter
            visible: !barState.hasReadout
            text: "点按柱形查看当天学习时长"
            size: 11
            color: chart.labelColor
        }
        Row {
            visible: barState.hasReadout
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "calendar_today"
                size: 13
                color: chart.labelColor
            }
            DsText {
                objectName: "readoutDate"
                anchors.verticalCenter: parent.verticalCenter
                text: barState.readoutDate
                size: 12
                color: chart.labelColor
            }
        }
        DsText {
            objectName: "readoutValue"
            visible: barState.hasReadout
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: barState.readoutValue
            size: 13
            font.weight: Font.Bold
            color: chart.color
        }
    }
}
