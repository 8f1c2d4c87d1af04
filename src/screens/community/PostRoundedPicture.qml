import QtQuick
import Qt5Compat.GraphicalEffects as GE
import Brenmoor.Community
import Brenmoor.Kit

// A post picture from a server path, cropped to fill, with rounded
// corners; it fades in once loaded.
Item {
    id: root

    property string url
    property real radius: 12
    property int decodeWidth: 600
    property int fadeMs: 220
    property int verticalAlignment: Image.AlignVCenter
    readonly property int status: picture.status
    readonly property bool failed: picture.failed
    // The decoded picture's size (its ratio is the picture's).
    readonly property real pictureWidth: picture.implicitWidth
    readonly property real pictureHeight: picture.implicitHeight

    NetworkImage {
        id: picture
        anchors.fill: parent
        visible: false
        url: root.url
        resolve: true
        fadeMs: root.fadeMs
        sourceSize: Qt.size(root.decodeWidth, 0)
        verticalAlignment: root.verticalAlignment
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    GE.OpacityMask {
        anchors.fill: parent
        visible: picture.status === Image.Ready
        opacity: picture.opacity
        source: picture
        maskSource: mask
    }
}
