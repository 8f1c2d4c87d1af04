pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// The course home's header: the module title in the brand gradient and the
// stage switch with its four segments.
Item {
    id: header

    required property CetHomeController home

    implicitHeight: Math.max(stageSwitch.height, title.height)
    height: implicitHeight

    // The module title in the brand gradient (in the gradient's first
    // colour where the software scene graph draws no shaders).
    Text {
        id: title
        objectName: "cetModuleTitle"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "vu"
        textFormat: Text.PlainText
        font.pixelSize: 24
        font.weight: Font.Black
        font.letterSpacing: 1.5
        color: Theme.brandColors[0]
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: ShaderEffect {
            readonly property var extent: Qt.size(width, height)
            readonly property point startPoint: Qt.point(0, 0)
            readonly property point endPoint: Qt.point(width, 0)
            readonly property color color0: Theme.brandColors[0]
            readonly property color color1: Theme.brandColors[1]
            fragmentShader: "qrc:/Brenmoor/shaders/gradient_text.frag.qsb"
        }
    }

    Rectangle {
        id: stageSwitch
        objectName: "cetStageSwitch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: segments.width + 6
        height: segments.height + 6
        radius: height / 2
        color: Theme.withOpacity(Theme.surfaceElevated, 0.7)
        border.width: 0.6
        border.color: Theme.withOpacity(Theme.dividerColor, 0.5)

        Row {
            id: segments
            x: 3
            y: 3

            Repeater {
                model: header.home.segmentCodes

                delegate: Item {
                    id: segment
                    required property int index
                    required property string modelData
                    readonly property bool selected: header.home.selectedSegment === index
                    objectName: "stageSegment_" + modelData
                    width: label.implicitWidth + 24
                    height: Math.max(40, label.implicitHeight + 16)

                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        opacity: segment.selected ? 1 : 0
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: Theme.brandColors[0] }
                            GradientStop { position: 1.0; color: Theme.brandColors[1] }
                        }
                        Behavior on opacity {
                            NumberAnimation { duration: 200 }
                        }
                    }
                    DsText {
                        id: label
                        anchors.centerIn: parent
                        text: header.home.segmentLabels[segment.index]
                        size: 12
                        font.weight: segment.selected ? Font.ExtraBold : Font.DemiBold
                        color: segment.selected ? "white" : Theme.textSecondary
                    }
                    TapHandler {
                        onTapped: header.home.selectStage(segment.modelData)
                    }
                }
            }
        }
    }
}
