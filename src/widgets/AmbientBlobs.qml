import QtQuick
import Brenmoor

// A full-size layer of three slowly drifting colour blobs (13-s and 17-s
// cycles, forward and back); it takes no input.
Item {
    id: blobs

    property color first: "#405B6CFF"
    property color second: "#389B5BFF"
    property real c1
    property real c2
    readonly property var rects: KitStyle.ambientBlobs(KitStyle.easeInOut(c1), KitStyle.easeInOut(c2), width, height)
    readonly property var colors: KitStyle.ambientBlobColors(first, second)

    enabled: false

    SequentialAnimation on c1 {
        loops: Animation.Infinite
        running: blobs.visible
        NumberAnimation { from: 0; to: 1; duration: 13000 }
        NumberAnimation { from: 1; to: 0; duration: 13000 }
    }

    SequentialAnimation on c2 {
        loops: Animation.Infinite
        running: blobs.visible
        NumberAnimation { from: 0; to: 1; duration: 17000 }
        NumberAnimation { from: 1; to: 0; duration: 17000 }
    }

    RadialBlob {
        x: blobs.rects[0].x
        y: blobs.rects[0].y
        width: blobs.rects[0].size
        height: width
        color: blobs.colors[0]
    }
    RadialBlob {
        x: blobs.rects[1].x
        y: blobs.rects[1].y
        width: blobs.rects[1].size
        height: width
        color: blobs.colors[1]
    }
    RadialBlob {
        x: blobs.rects[2].x
        y: blobs.rects[2].y
        width: blobs.rects[2].size
        height: width
        color: blobs.colors[2]
    }
}
