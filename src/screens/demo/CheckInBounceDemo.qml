pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Brenmoor.Demo
import Brenmoor.Core
import Brenmoor.Kit

// Check-in bounce: a tap on the circle checks in; it bounces, confetti
// bursts and the streak shows. Another tap, or the reset button, resets.
Item {
    id: demo

    readonly property color indigo: "#6B7FD7"
    readonly property color green: "#3E9B63"

    CheckInBounceDemoState {
        id: checkIn
    }

    Column {
        anchors.centerIn: parent
        width: parent.width

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 160
            scale: checkIn.circleScale

            DsShadow {
                anchors.fill: circle
                anchors.margins: -extent
                radius: 80
                shadows: checkIn.circleShadows
            }

            // The circle with its gradient from the top left to the bottom
            // right.
            Shape {
                id: circle
                objectName: "checkInCircle"
                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeWidth: -1
                    fillGradient: LinearGradient {
                        x1: 0
                        y1: 0
                        x2: 160
                        y2: 160
                        GradientStop {
                            position: 0
                            color: checkIn.checkedIn ? "#3E9B63" : demo.indigo
                        }
                        GradientStop {
                            position: 1
                            color: checkIn.checkedIn ? "#30D158" : Theme.withOpacity(demo.indigo, 0.7)
                        }
                    }
                    PathAngleArc {
                        centerX: 80
                        centerY: 80
                        radiusX: 80
                        radiusY: 80
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
            }

            Column {
                anchors.centerIn: parent
                spacing: 8

                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 48
                    DsIcon {
                        anchors.centerIn: parent
                        name: "touch_app"
                        size: 48
                        color: "white"
                        scale: checkIn.checkedIn ? 0 : 1
                        Behavior on scale { NumberAnimation { duration: 300 } }
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        name: "check"
                        size: 48
                        color: "white"
                        scale: checkIn.checkedIn ? 1 : 0
                        Behavior on scale { NumberAnimation { duration: 300 } }
                    }
                }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: checkIn.checkedIn ? "已打卡!" : "点击打卡"
                    size: 20
                    font.weight: Font.Bold
                    color: "white"
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: checkIn.tapCircle()
            }
        }

        Item { width: 1; height: 32 }

        // The confetti burst, its origin in the middle of this area, which
        // holds the dots while they are still clearly visible.
        Item {
            id: burst
            anchors.horizontalCenter: parent.horizontalCenter
            width: 240
            height: 140
            visible: checkIn.checkedIn

            Repeater {
                model: checkIn.confetti
                Rectangle {
                    required property var modelData
                    x: burst.width / 2 + modelData.dx - 4
                    y: burst.height / 2 + modelData.dy - 4
                    width: 8
                    height: 8
                    radius: 4
                    color: modelData.color
                    opacity: modelData.opacity
                }
            }
        }

        Item { width: 1; height: 16; visible: checkIn.checkedIn }

        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: checkIn.checkedIn
            text: "连续打卡 7 天!"
            size: 17
            color: Theme.textSecondary
        }

        Item { width: 1; height: 24; visible: checkIn.checkedIn }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: checkIn.checkedIn
            width: Math.max(44, resetLabel.implicitWidth + 32)
            height: 44
            radius: 22
            color: Theme.cardColor

            DsText {
                id: resetLabel
                anchors.centerIn: parent
                text: "重置演示"
                size: 15
                color: Theme.textSecondary
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: checkIn.reset()
            }
        }
    }
}
