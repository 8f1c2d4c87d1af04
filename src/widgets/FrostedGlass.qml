import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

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

    // The blurred and tinted glass, kept as one texture: it is made again
    // only when the backdrop behind it or the panel changes, so a frame that
    // changes something else (a decorative step elsewhere in the window)
    // draws the glass as one picture instead of mixing its five blur levels
    // and its tint again.
    Item {
        id: glassPicture
        objectName: "frostedGlassPicture"
        anchors.fill: parent
        layer.enabled: glass.width > 0 && glass.height > 0

        // The blur: the backdrop behind the panel copied at half size, then
        // four steps down a pyramid, each half the size of the one before, and
        // a mix of the five copies (the smaller ones weigh more as the blur
        // grows), saturated as it is drawn. Shaders baked at build time.
        Item {
            id: frost

            // Sizes in whole steps of 32 px, so that every level is whole.
            readonly property real levelWidth: Math.ceil(glass.width / 32) * 16
            readonly property real levelHeight: Math.ceil(glass.height / 32) * 16
            readonly property var weights: KitStyle.frostedBlurWeights(glass.blur)

            anchors.fill: parent
            visible: glass.backdrop !== null && GraphicsInfo.api !== GraphicsInfo.Software && glass.width > 0
                     && glass.height > 0

            ShaderEffectSource {
                id: half
                width: frost.levelWidth
                height: frost.levelHeight
                textureSize: Qt.size(width, height)
                sourceItem: frost.visible ? glass.backdrop : null
                sourceRect: glass.backdropRect
                smooth: true
                visible: false
            }
            ShaderEffect {
                id: halfStep
                width: quarter.width
                height: quarter.height
                visible: false
                property var source: half
                property var texelStep: Qt.point(1 / width, 1 / height)
                fragmentShader: "qrc:/Brenmoor/shaders/blur_down.frag.qsb"
            }
            ShaderEffectSource {
                id: quarter
                width: Math.max(1, frost.levelWidth / 2)
                height: Math.max(1, frost.levelHeight / 2)
                textureSize: Qt.size(width, height)
                sourceItem: frost.visible ? halfStep : null
                smooth: true
                visible: false
            }
            ShaderEffect {
                id: quarterStep
                width: eighth.width
                height: eighth.height
                visible: false
                property var source: quarter
                property var texelStep: Qt.point(1 / width, 1 / height)
                fragmentShader: "qrc:/Brenmoor/shaders/blur_down.frag.qsb"
            }
            ShaderEffectSource {
                id: eighth
                width: Math.max(1, frost.levelWidth / 4)
                height: Math.max(1, frost.levelHeight / 4)
                textureSize: Qt.size(width, height)
                sourceItem: frost.visible ? quarterStep : null
                smooth: true
                visible: false
            }
            ShaderEffect {
                id: eighthStep
                width: sixteenth.width
                height: sixteenth.height
                visible: false
                property var source: eighth
                property var texelStep: Qt.point(1 / width, 1 / height)
                fragmentShader: "qrc:/Brenmoor/shaders/blur_down.frag.qsb"
            }
            ShaderEffectSource {
                id: sixteenth
                width: Math.max(1, frost.levelWidth / 8)
                height: Math.max(1, frost.levelHeight / 8)
                textureSize: Qt.size(width, height)
                sourceItem: frost.visible ? eighthStep : null
                smooth: true
                visible: false
            }
            ShaderEffect {
                id: sixteenthStep
                width: thirtySecond.width
                height: thirtySecond.height
                visible: false
                property var source: sixteenth
                property var texelStep: Qt.point(1 / width, 1 / height)
                fragmentShader: "qrc:/Brenmoor/shaders/blur_down.frag.qsb"
            }
            ShaderEffectSource {
                id: thirtySecond
                width: Math.max(1, frost.levelWidth / 16)
                height: Math.max(1, frost.levelHeight / 16)
                textureSize: Qt.size(width, height)
                sourceItem: frost.visible ? sixteenthStep : null
                smooth: true
                visible: false
            }

            // The saturation is that of the colour matrix with s = 1.7.
            ShaderEffect {
                anchors.fill: parent
                property var level1: half
                property var level2: quarter
                property var level3: eighth
                property var level4: sixteenth
                property var level5: thirtySecond
                property real weight1: frost.weights[0]
                property real weight2: frost.weights[1]
                property real weight3: frost.weights[2]
                property real weight4: frost.weights[3]
                property real weight5: frost.weights[4]
                property real saturation: 1.7
                fragmentShader: "qrc:/Brenmoor/shaders/frost_mix.frag.qsb"
            }
        }

        // The tint, a gradient from the top left to the bottom right corner.
        ShaderEffect {
            anchors.fill: parent
            readonly property var extent: Qt.size(width, height)
            readonly property point startPoint: Qt.point(0, 0)
            readonly property point endPoint: Qt.point(width, height)
            // One step from the first colour to the second.
            readonly property real middle: 1
            readonly property color color0: KitStyle.frostedTintStart(Theme.dark, glass.tint, glass.tintOpacity)
            readonly property color color1: KitStyle.frostedTintEnd(Theme.dark, glass.tint, glass.tintOpacity)
            readonly property color color2: color1
            fragmentShader: "qrc:/Brenmoor/shaders/linear_gradient.frag.qsb"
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
