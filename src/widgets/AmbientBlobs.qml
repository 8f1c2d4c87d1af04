import QtQuick
import Brenmoor.Kit

// A full-size layer of three slowly drifting colour blobs (13-s and 17-s
// cycles, forward and back, eased in and out); it takes no input.
//
// Each blob is painted once and only moved: it rests where both cycles stand
// at 0 (a binding on the layer's size alone) and is shifted from there by the
// decorative clock's low-rate time, so the drift draws a few frames a second
// and none while the page is hidden or the window inactive.
Item {
    id: blobs

    property color first: "#405B6CFF"
    property color second: "#389B5BFF"
    readonly property var rest: KitStyle.ambientBlobs(0, 0, width, height)
    readonly property var far: KitStyle.ambientBlobs(1, 1, width, height)
    readonly property var colors: KitStyle.ambientBlobColors(first, second)
    readonly property bool drifting: visible && width > 0 && height > 0
    // Where the 13-s and the 17-s cycles stand, 0 to 1 and back.
    readonly property real t13: drift.sweep(drift.time, 13000, KitStyle.ambientEasing)
    readonly property real t17: drift.sweep(drift.time, 17000, KitStyle.ambientEasing)

    enabled: false

    DecorativeMotion {
        id: drift
        objectName: "ambientDrift"
        item: blobs
        running: blobs.drifting
        slow: true
    }

    Item {
        x: blobs.rest[0].x
        y: blobs.rest[0].y
        RadialBlob {
            id: blob1
            // The 13-s cycle: the first blob's left edge; the 17-s: its top.
            x: (blobs.far[0].x - blobs.rest[0].x) * blobs.t13
            y: (blobs.far[0].y - blobs.rest[0].y) * blobs.t17
            width: blobs.rest[0].size
            height: width
            color: blobs.colors[0]
        }
    }
    Item {
        x: blobs.rest[1].x
        y: blobs.rest[1].y
        RadialBlob {
            id: blob2
            x: (blobs.far[1].x - blobs.rest[1].x) * blobs.t17
            y: (blobs.far[1].y - blobs.rest[1].y) * blobs.t13
            width: blobs.rest[1].size
            height: width
            color: blobs.colors[1]
        }
    }
    Item {
        x: blobs.rest[2].x
        y: blobs.rest[2].y
        RadialBlob {
            id: blob3
            x: (blobs.far[2].x - blobs.rest[2].x) * blobs.t17
            y: (blobs.far[2].y - blobs.rest[2].y) * blobs.t13
            width: blobs.rest[2].size
            height: width
            color: blobs.colors[2]
        }
    }
}
