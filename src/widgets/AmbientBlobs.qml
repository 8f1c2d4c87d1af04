import QtQuick
import Brenmoor.Kit

// A full-size layer of three slowly drifting colour blobs (13-s and 17-s
// cycles, forward and back, eased in and out); it takes no input.
//
// Each blob is painted once and only moved: it rests where both cycles stand
// at 0 (a binding on the layer's size alone) and two animators shift it from
// there, so the drift runs on the render thread and asks nothing of the GUI
// thread from frame to frame.
Item {
    id: blobs

    property color first: "#405B6CFF"
    property color second: "#389B5BFF"
    readonly property var rest: KitStyle.ambientBlobs(0, 0, width, height)
    readonly property var far: KitStyle.ambientBlobs(1, 1, width, height)
    readonly property var colors: KitStyle.ambientBlobColors(first, second)
    readonly property bool drifting: visible && width > 0 && height > 0

    enabled: false

    // The 13-s cycle: the first blob's left edge, the other two's top edges.
    SequentialAnimation {
        objectName: "ambientCycle13"
        loops: Animation.Infinite
        running: blobs.drifting

        ParallelAnimation {
            XAnimator { target: blob1; from: 0; to: blobs.far[0].x - blobs.rest[0].x; duration: 13000; easing: KitStyle.ambientEasing }
            YAnimator { target: blob2; from: 0; to: blobs.far[1].y - blobs.rest[1].y; duration: 13000; easing: KitStyle.ambientEasing }
            YAnimator { target: blob3; from: 0; to: blobs.far[2].y - blobs.rest[2].y; duration: 13000; easing: KitStyle.ambientEasing }
        }
        ParallelAnimation {
            XAnimator { target: blob1; from: blobs.far[0].x - blobs.rest[0].x; to: 0; duration: 13000; easing: KitStyle.ambientEasing }
            YAnimator { target: blob2; from: blobs.far[1].y - blobs.rest[1].y; to: 0; duration: 13000; easing: KitStyle.ambientEasing }
            YAnimator { target: blob3; from: blobs.far[2].y - blobs.rest[2].y; to: 0; duration: 13000; easing: KitStyle.ambientEasing }
        }
    }

    // The 17-s cycle: the first blob's top edge, the other two's left edges.
    SequentialAnimation {
        objectName: "ambientCycle17"
        loops: Animation.Infinite
        running: blobs.drifting

        ParallelAnimation {
            YAnimator { target: blob1; from: 0; to: blobs.far[0].y - blobs.rest[0].y; duration: 17000; easing: KitStyle.ambientEasing }
            XAnimator { target: blob2; from: 0; to: blobs.far[1].x - blobs.rest[1].x; duration: 17000; easing: KitStyle.ambientEasing }
            XAnimator { target: blob3; from: 0; to: blobs.far[2].x - blobs.rest[2].x; duration: 17000; easing: KitStyle.ambientEasing }
        }
        ParallelAnimation {
            YAnimator { target: blob1; from: blobs.far[0].y - blobs.rest[0].y; to: 0; duration: 17000; easing: KitStyle.ambientEasing }
            XAnimator { target: blob2; from: blobs.far[1].x - blobs.rest[1].x; to: 0; duration: 17000; easing: KitStyle.ambientEasing }
            XAnimator { target: blob3; from: blobs.far[2].x - blobs.rest[2].x; to: 0; duration: 17000; easing: KitStyle.ambientEasing }
        }
    }

    Item {
        x: blobs.rest[0].x
        y: blobs.rest[0].y
        RadialBlob {
            id: blob1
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
            width: blobs.rest[2].size
            height: width
            color: blobs.colors[2]
        }
    }
}
