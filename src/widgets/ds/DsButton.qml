pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The kit's pill button: primary (brand fill with glow), secondary (brand
// tint) or ghost (transparent). `enabled: false` stands for a button
// without an action; `loading` swaps the label for a loading mark.
Item {
    id: button

    property string label
    property string variant: "primary"
    property bool expand: false
    property bool loading: false
    readonly property bool active: enabled && !loading
    readonly property bool primaryLoading: loading && variant === "primary"
    readonly property color foreground: Theme.buttonForeground(variant, Theme.dark)
    readonly property real pulse: pulseMotion.phase

    signal pressed()

    implicitWidth: expand ? (parent ? parent.width : labelText.implicitWidth + 36) : labelText.implicitWidth + 36
    implicitHeight: 48
    opacity: enabled || loading ? 1.0 : 0.45

    DecorativeMotion {
        id: pulseMotion
        item: button
        running: button.loading
        period: 900
    }

    DsPress {
        id: press
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: button.primaryLoading ? 36 : button.height
        pressedScale: 0.97
        haptic: true
        tappable: button.active
        onTap: button.pressed()

        Behavior on height {
            NumberAnimation { duration: 460; easing: Motion.easeInOutCubic }
        }

        DsShadow {
            anchors.fill: shape
            anchors.margins: -extent
            radius: shape.radius
            visible: button.variant === "primary" && button.active
            shadows: Theme.glow
        }

        Rectangle {
            id: shape
            width: press.width
            height: press.height
            radius: height / 2
            clip: true
            color: button.variant === "primary" ? Theme.brand
                                                              : Theme.buttonBackground(button.variant, Theme.dark)
            gradient: button.variant === "primary" ? brandFill : null

            Gradient {
                id: brandFill
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.brandColors[0] }
                GradientStop { position: 1.0; color: Theme.brandColors[1] }
            }

            DsText {
                id: labelText
                anchors.centerIn: parent
                width: Math.min(1000, implicitWidth)
                text: button.label
                size: 15
                font.weight: Font.DemiBold
                color: button.foreground
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
                opacity: button.loading ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 160 } }
            }

            Row {
                anchors.centerIn: parent
                spacing: 8
                visible: opacity > 0
                opacity: button.primaryLoading ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 160 } }
                Repeater {
                    model: 2
                    Rectangle {
                        required property int index
                        width: 7
                        height: 7
                        radius: 3.5
                        color: button.foreground
                        opacity: Theme.pulseDotOpacity(button.pulse, index)
                    }
                }
            }

            DsSpinner {
                anchors.centerIn: parent
                color: button.foreground
                running: button.loading && !button.primaryLoading
                visible: opacity > 0
                opacity: button.loading && !button.primaryLoading ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 160 } }
            }
        }
    }
}
