pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Brenmoor.Kit
import Brenmoor.Core

// A raised surface with rounded top corners (and optionally rounded bottom
// ones), its content clipped to that shape; the surface of every bottom
// sheet (see BrenSheet).
Item {
    id: surface

    default property alias content: body.data
    property color color: Theme.bgSurface
    property real topRadius: 28
    property real bottomRadius: 0
    property real elevation: 12
    property real padding: 0

    implicitWidth: body.childrenRect.width + 2 * padding
    implicitHeight: body.childrenRect.height + 2 * padding

    DsShadow {
        anchors.fill: parent
        anchors.margins: -extent
        radius: surface.topRadius
        shadows: KitStyle.arcShadows(Theme.dark, surface.elevation)
    }

    Shape {
        id: shape
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            fillColor: surface.color
            startX: 0
            startY: surface.topRadius
            PathArc { x: surface.topRadius; y: 0; radiusX: surface.topRadius; radiusY: surface.topRadius }
            PathLine { x: surface.width - surface.topRadius; y: 0 }
            PathArc { x: surface.width; y: surface.topRadius; radiusX: surface.topRadius; radiusY: surface.topRadius }
            PathLine { x: surface.width; y: surface.height - surface.bottomRadius }
            PathArc {
                x: surface.width - surface.bottomRadius
                y: surface.height
                radiusX: surface.bottomRadius
                radiusY: surface.bottomRadius
            }
            PathLine { x: surface.bottomRadius; y: surface.height }
            PathArc { x: 0; y: surface.height - surface.bottomRadius; radiusX: surface.bottomRadius; radiusY: surface.bottomRadius }
            PathLine { x: 0; y: surface.topRadius }
        }
    }

    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.effect: ShaderEffect {
            property var origin: Qt.point(0, 0)
            property var span: Qt.size(1, 1)
            property var extent: Qt.size(width, height)
            property real topRadius: surface.topRadius
            property real bottomRadius: surface.bottomRadius
            fragmentShader: "qrc:/Brenmoor/shaders/rounded_clip.frag.qsb"
        }

        Item {
            id: body
            anchors.fill: parent
            anchors.margins: surface.padding
        }
    }
}
