import QtQuick
import Qt5Compat.GraphicalEffects as GE
import Brenmoor.Partner
import Brenmoor.Kit

// A chat picture from a server path or an address, cropped to fill, with
// rounded corners.
Item {
    id: root

    property string url
    property real radius: 12
    readonly property bool failed: picture.failed
    readonly property bool loaded: picture.loaded
    // The decoded picture's size (its ratio is the picture's).
    readonly property real pictureWidth: picture.implicitWidth
    readonly property real pictureHeight: picture.implicitHeight

    NetworkImage {
        id: picture
        anchors.fill: parent
        visible: false
        url: root.url
        resolve: true
        fadeMs: 200
        sourceSize: Qt.size(480, 0)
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
