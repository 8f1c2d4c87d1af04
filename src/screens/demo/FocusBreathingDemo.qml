import QtQuick
import QtQuick.Shapes
import Brenmoor.Demo
import Brenmoor.Core
import Brenmoor.Kit

// Focus breathing: two rings breathe around the timer, four seconds each
// way. Pausing lets the current breath end before the rings stop.
Item {
    id: demo

    readonly property color indigo: "#6B7FD7"

    FocusBreathingDemoState {
        id: breathing
    }

    Column {
        anchors.centerIn: parent
        width: parent.width

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 200

            Rectangle {
                anchors.centerIn: parent
                width: 200 * breathing.ringScale
                height: width
                radius: width / 2
                color: Theme.withOpacity(demo.indigo, 0.2 * breathing.ringOpacity)
            }
            Rectangle {
                anchors.centerIn: parent
                width: 160 * breathing.ringScale
                height: width
                radius: width / 2
                color: Theme.withOpacity(demo.indigo, 0.35 * breathing.ringOpacity)
            }

            DsShadow {
                anchors.fill: inner
                anchors.margins: -extent
                radius: 60
                shadows: breathing.glow
            }

            Shape {
                id: inner
                anchors.centerIn: parent
                width: 120
                height: 120
                // Smooth edges: the shape is drawn multisampled.
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeWidth: -1
                    fillGradient: RadialGradient {
                        centerX: 60
                        centerY: 60
                        centerRadius: 60
                        focalX: 60
                        focalY: 60
                        GradientStop { position: 0; color: Theme.withOpacity(demo.indigo, 0.9) }
                        GradientStop { position: 1; color: Theme.withOpacity(demo.indigo, 0.6) }
                    }
                    PathAngleArc {
                        centerX: 60
                        centerY: 60
                        radiusX: 60
                        radiusY: 60
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
            }

            Column {
                anchors.centerIn: parent
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "25:00"
                    size: 28
                    font.weight: Font.Light
                    font.letterSpacing: 2
                    color: "white"
                }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "专注中"
                    size: 12
                    font.letterSpacing: 1
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
        }

        Item { width: 1; height: 60 }

        DsText {
            objectName: "breathingCaption"
            anchors.horizontalCenter: parent.horizontalCenter
            text: breathing.caption
            size: 17
            font.weight: Font.Medium
            color: Theme.textSecondary
        }

        Item { width: 1; height: 24 }

        DemoFilledButton {
            anchors.horizontalCenter: parent.horizontalCenter
            label: breathing.buttonText
            onClicked: breathing.toggle()
        }
    }
}
