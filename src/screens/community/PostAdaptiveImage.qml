import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// A post's only picture, shown at its own shape (kept within 0.8 .. 16/9;
// 1.6 until it is known). Known shapes are remembered for the process, so a
// card built again has its final height at once.
SpringPress {
    id: root

    property string url
    // Width / height of the picture, 0 while unknown.
    property real ratio: PostImageRatios.known(url)
    readonly property real shownRatio: PostImageRatios.shown(ratio)

    objectName: "postSingleImage"
    height: width / shownRatio
    pressedScale: 0.98
    haptic: true

    Rectangle {
        width: root.width
        height: root.height
        radius: 12
        color: Theme.inputBg

        DsSpinner {
            anchors.centerIn: parent
            visible: picture.status === Image.Loading
            running: visible
            size: 18
        }
        DsIcon {
            anchors.centerIn: parent
            visible: picture.failed
            name: "photo"
            size: 30
            color: Theme.textQuaternary
        }
        PostRoundedPicture {
            id: picture
            anchors.fill: parent
            url: root.url
            fadeMs: 180
            decodeWidth: 900
            onStatusChanged: {
                if (status === Image.Ready && root.ratio <= 0 && pictureHeight > 0) {
                    const r = pictureWidth / pictureHeight
                    PostImageRatios.remember(root.url, r)
                    root.ratio = r
                }
            }
        }
    }
}
