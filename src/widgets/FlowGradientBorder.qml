import QtQuick
import Brenmoor.Kit

// A border of flowing colour over its content: a 1.6-px stroke inside the
// content's rounded rectangle, painted with a sweep gradient that turns
// once every `period` ms.
//
// The stroke is drawn by a shader whose turn is a uniform set from the
// decorative clock's low-rate time, so nothing is painted again while it
// flows and it stands still while hidden or while the window is inactive.
// The software scene graph has no shaders: there the painted border turns.
Item {
    id: root

    default property alias content: holder.data
    property real borderRadius: 22
    property real strokeWidth: 1.6
    property int period: 4000
    // Two to six colours, evenly spaced round the border.
    property var colors: ["#D95B6CFF", "#D99B5BFF", "#D95AC8FA", "#D95B6CFF"]
    readonly property bool shaded: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    DecorativeMotion {
        id: flow
        objectName: "flowBorderTurn"
        item: root
        period: root.period
        slow: true
    }

    ShaderEffect {
        id: stroke
        objectName: "flowBorderStroke"
        anchors.fill: parent
        visible: root.shaded

        readonly property var extent: Qt.size(width, height)
        readonly property real radius: root.borderRadius
        readonly property real strokeWidth: root.strokeWidth
        readonly property real count: Math.min(root.colors.length, 6)
        readonly property color color0: root.colors.length > 0 ? root.colors[0] : "transparent"
        readonly property color color1: root.colors.length > 1 ? root.colors[1] : color0
        readonly property color color2: root.colors.length > 2 ? root.colors[2] : color1
        readonly property color color3: root.colors.length > 3 ? root.colors[3] : color2
        readonly property color color4: root.colors.length > 4 ? root.colors[4] : color3
        readonly property color color5: root.colors.length > 5 ? root.colors[5] : color4
        property real angle: visible ? 2 * Math.PI * flow.phase : 0

        fragmentShader: "qrc:/Brenmoor/shaders/flow_border.frag.qsb"
    }

    FlowBorderItem {
        id: painted
        anchors.fill: parent
        visible: !root.shaded
        colors: root.colors
        strokeWidth: root.strokeWidth
        radius: root.borderRadius
        progress: visible ? flow.phase : 0
    }
}
