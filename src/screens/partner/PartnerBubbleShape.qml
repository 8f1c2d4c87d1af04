import QtQuick
import QtQuick.Shapes

// The outline of a chat bubble: corners of radius 18 except the bottom one
// on the sender's side (radius 5), filled, with an optional hairline.
Shape {
    id: shape

    property color fill: "white"
    property color stroke: "transparent"
    // The narrow corner is at the bottom right (own messages), else left.
    property bool narrowRight: false
    readonly property real big: Math.min(18, height / 2, width / 2)
    readonly property real small: Math.min(5, big)
    readonly property real br: narrowRight ? small : big
    readonly property real bl: narrowRight ? big : small


    ShapePath {
        fillColor: shape.fill
        strokeColor: shape.stroke
        strokeWidth: shape.stroke.a > 0 ? 1 : -1
        startX: shape.big
        startY: 0.5
        PathLine { x: shape.width - shape.big; y: 0.5 }
        PathArc { x: shape.width - 0.5; y: shape.big; radiusX: shape.big - 0.5; radiusY: shape.big - 0.5 }
        PathLine { x: shape.width - 0.5; y: shape.height - shape.br }
        PathArc { x: shape.width - shape.br; y: shape.height - 0.5; radiusX: shape.br - 0.5; radiusY: shape.br - 0.5 }
        PathLine { x: shape.bl; y: shape.height - 0.5 }
        PathArc { x: 0.5; y: shape.height - shape.bl; radiusX: shape.bl - 0.5; radiusY: shape.bl - 0.5 }
        PathLine { x: 0.5; y: shape.big }
        PathArc { x: shape.big; y: 0.5; radiusX: shape.big - 0.5; radiusY: shape.big - 0.5 }
    }
}
