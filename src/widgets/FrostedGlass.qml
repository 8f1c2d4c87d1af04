import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Brenmoor

// A rectangular panel that blurs what lies behind it: `backdrop` (an item
// that does not contain the panel) is blurred by about `blur` (Gaussian
// sigma) and saturated, then tinted by a diagonal gradient ending in `tint`
// at `tintOpacity`, with a 1-px border and a faint highlight along the top.
// Without a backdrop only the tint and the border are drawn.
Item {
    id: glass

    default property alias content: body.data
    property Item backdrop: null
    property real blur: 28
    property color tint: Theme.navBarTint
    property real tintOpacity: Theme.dark ? 0.45 : 0.2
    readonly property rect backdropRect: backdrop ? glass.mapToItem(backdrop, 0, 0, width, height)
                                                  : Qt.rect(0, 0, 0, 0)

    DsShadow {
        anchors.fill: parent
        anchors.margins: -extent
        shadows: KitStyle.frostedHighlightShadows(Theme.dark)
    }

    Item {
        anchors.fill: parent
        clip: true
        visible: glass.backdrop !== null

        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            sourceItem: glass.backdrop
            sourceRect: glass.backdropRect
            visible: false
        }

        Effects.FastBlur {
            id: blurred
            anchors.fill: parent
            source: behind
            radius: Math.min(64, glass.blur * 2)
            visible: false
        }

        // The saturation step of HueSaturation is the standard saturate
        // matrix (luminance weights 0.2125, 0.7154, 0.0721) with
        // s = 1 + saturation: 0.7 gives 1.7.
        Effects.HueSaturation {
            anchors.fill: parent
            source: blurred
            saturation: 0.7
        }
    }

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: glass.width
                y2: glass.height
                GradientStop { position: 0; color: KitStyle.frostedTintStart(Theme.dark, glass.tint, glass.tintOpacity) }
                GradientStop { position: 1; color: KitStyle.frostedTintEnd(Theme.dark, glass.tint, glass.tintOpacity) }
            }
            startX: 0
            startY: 0
            PathLine { x: glass.width; y: 0 }
            PathLine { x: glass.width; y: glass.height }
            PathLine { x: 0; y: glass.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: KitStyle.frostedBorder(Theme.dark)
    }

    Item {
        id: body
        anchors.fill: parent
    }
}
