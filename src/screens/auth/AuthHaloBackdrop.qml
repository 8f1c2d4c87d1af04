pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Brenmoor

// The page background of the registration page: the theme's base colour
// with three soft halos, or the user's picture under a veil.
Item {
    id: backdrop

    property string backgroundUrl
    property int variant: 0

    Rectangle {
        anchors.fill: parent
        color: AuthSurfaces.haloBase(Theme.dark)
    }

    Repeater {
        model: backdrop.backgroundUrl.length === 0
               ? AuthSurfaces.halos(backdrop.width, backdrop.height, backdrop.variant, Theme.dark) : []

        Shape {
            id: halo
            required property var modelData
            x: modelData.x
            y: modelData.y
            width: modelData.size
            height: modelData.size

            ShapePath {
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: halo.width / 2
                    centerY: halo.height / 2
                    centerRadius: halo.width / 2
                    focalX: centerX
                    focalY: centerY
                    GradientStop { position: 0; color: Theme.withOpacity(halo.modelData.color, halo.modelData.opacity) }
                    GradientStop { position: 1; color: Theme.withOpacity(halo.modelData.color, 0) }
                }
                PathAngleArc {
                    centerX: halo.width / 2
                    centerY: halo.height / 2
                    radiusX: halo.width / 2
                    radiusY: halo.height / 2
                    startAngle: 0
                    sweepAngle: 360
                }
            }
        }
    }

    Image {
        id: picture
        anchors.fill: parent
        visible: backdrop.backgroundUrl.length > 0
        source: backdrop.backgroundUrl
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400 } }
    }

    Rectangle {
        anchors.fill: parent
        visible: backdrop.backgroundUrl.length > 0
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? "#B3141315" : Qt.rgba(1, 1, 1, 0.2) }
            GradientStop { position: 1; color: Theme.dark ? "#CC141315" : Qt.rgba(1, 1, 1, 0.2) }
        }
    }
}
