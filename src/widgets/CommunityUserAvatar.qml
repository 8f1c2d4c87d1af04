import QtQuick
import Qt5Compat.GraphicalEffects
import Brenmoor.Kit
import Brenmoor.Core

// A community member's round avatar: the picture at `avatarUrl` (a server
// path or an address) clipped to a circle and faded in over 200 ms, or the
// nickname's first character on the brand gradient when there is no
// picture or it fails to load. Nothing shows in the circle while it loads.
Item {
    id: avatar

    property string nickname
    property string avatarUrl
    property real size: 46
    readonly property bool hasPicture: avatarUrl !== ""
    readonly property bool showsInitial: !hasPicture || picture.failed

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: avatar.showsInitial
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.brandColors[0] }
            GradientStop { position: 1; color: Theme.brandColors[1] }
        }

        DsText {
            anchors.centerIn: parent
            text: KitStyle.avatarInitial(avatar.nickname)
            size: 0.38 * avatar.size
            font.weight: Font.Bold
            color: "white"
        }
    }

    NetworkImage {
        id: picture
        anchors.fill: parent
        url: avatar.avatarUrl
        resolve: true
        fadeMs: 200
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(avatar.size * 2, avatar.size * 2)
        visible: false
    }

    Rectangle {
        id: circle
        anchors.fill: parent
        radius: width / 2
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        visible: avatar.hasPicture && !picture.failed
        opacity: picture.opacity
        source: picture
        maskSource: circle
    }
}
