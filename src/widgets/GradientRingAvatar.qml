pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as GE
import Brenmoor.Kit
import Brenmoor.Core

// A person's avatar on the study-buddy pages: a ring in one of four soft
// colour pairs (picked by the nickname, the same pair every time), a white
// ring inside it and the face: the picture at `avatarUrl` covering the
// circle, or the nickname's initial. `avatarUrl` left undefined means no
// picture; any text, even empty, is requested and falls back to the initial
// when it does not load. `online` lays a green dot on the lower right.
Item {
    id: avatar

    property string nickname
    property var avatarUrl: undefined
    property real size: 48
    property bool online: false

    readonly property int paletteIndex: PartnerStyle.paletteIndex(nickname)
    readonly property bool hasPicture: avatarUrl !== undefined && avatarUrl !== null
    // An empty address counts as a picture: it fails, so the initial shows.
    readonly property string pictureUrl: hasPicture ? String(avatarUrl) : ""
    readonly property bool showsInitial: pictureUrl === "" || picture.failed
    readonly property var ringColors: PartnerStyle.ringColors(paletteIndex)
    readonly property var faceColors: PartnerStyle.faceColors(paletteIndex)

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    component DiagonalCircle: Shape {
        id: disc
        property color first
        property color second
        property real inset: 0
        readonly property real d: Math.max(0, avatar.size - 2 * inset)

        x: inset
        y: inset
        width: d
        height: d
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: disc.d
                y2: disc.d
                GradientStop { position: 0; color: disc.first }
                GradientStop { position: 1; color: disc.second }
            }
            PathAngleArc {
                centerX: disc.d / 2
                centerY: disc.d / 2
                radiusX: disc.d / 2
                radiusY: disc.d / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    DsShadow {
        anchors.fill: parent
        anchors.margins: -extent
        radius: avatar.size / 2
        shadows: PartnerStyle.ringShadows(avatar.paletteIndex)
    }

    DiagonalCircle {
        objectName: "ring"
        first: avatar.ringColors[0]
        second: avatar.ringColors[1]
    }

    Rectangle {
        x: 2.5
        y: 2.5
        width: Math.max(0, avatar.size - 5)
        height: width
        radius: width / 2
        color: "white"
    }

    DiagonalCircle {
        objectName: "face"
        inset: 4
        first: avatar.faceColors[0]
        second: avatar.faceColors[1]
    }

    Text {
        objectName: "initial"
        anchors.centerIn: parent
        visible: avatar.showsInitial
        text: PartnerStyle.initial(avatar.nickname)
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(1, Math.round(0.42 * avatar.size))
        font.weight: Font.Bold
        color: PartnerStyle.initialColor(avatar.paletteIndex)
        textFormat: Text.PlainText
    }

    NetworkImage {
        id: picture
        x: 4
        y: 4
        width: Math.max(0, avatar.size - 8)
        height: width
        url: avatar.pictureUrl
        resolve: true
        fadeMs: 0
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(avatar.size * 2, avatar.size * 2)
        visible: false
    }

    Rectangle {
        id: faceMask
        x: picture.x
        y: picture.y
        width: picture.width
        height: picture.height
        radius: width / 2
        visible: false
    }

    GE.OpacityMask {
        objectName: "picture"
        x: picture.x
        y: picture.y
        width: picture.width
        height: picture.height
        visible: !avatar.showsInitial
        opacity: picture.opacity
        source: picture
        maskSource: faceMask
    }

    Rectangle {
        objectName: "onlineDot"
        visible: avatar.online
        width: 13
        height: 13
        radius: 6.5
        x: avatar.size - width
        y: avatar.size - 1 - height
        color: PartnerStyle.onlineDotColor
        border.width: 2
        border.color: Theme.bgSurface
    }
}
