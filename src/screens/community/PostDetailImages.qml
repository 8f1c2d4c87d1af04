pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// The detail's pictures: one across the full width (at most 260 high,
// cropped to fill), or a strip of 140 x 140 tiles. A tap opens the viewer
// at that picture.
Item {
    id: block

    property var urls: []
    readonly property int count: urls ? urls.length : 0

    function openViewer(index) {
        ImageViewer.show(block, block.urls, index)
    }

    height: count === 1 ? single.height : (count > 1 ? 140 : 0)

    SpringPress {
        id: single
        objectName: "detailSingleImage"
        visible: block.count === 1
        width: block.width
        // Loading: 220; failed: 160; loaded: the picture's height at this
        // width, at most 260.
        height: picture.failed ? 160
                : picture.status === Image.Ready && picture.pictureWidth > 0
                  ? Math.min(260, block.width * picture.pictureHeight / picture.pictureWidth) : 220
        pressedScale: 0.98
        haptic: true
        onTap: block.openViewer(0)

        Rectangle {
            width: single.width
            height: single.height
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
                size: 34
                color: Theme.textQuaternary
            }
            PostRoundedPicture {
                id: picture
                anchors.fill: parent
                url: block.count === 1 ? block.urls[0] : ""
                decodeWidth: 900
            }
        }
    }

    ListView {
        objectName: "detailImageStrip"
        visible: block.count > 1
        width: block.width
        height: 140
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: block.count > 1 ? block.urls : []
        delegate: SpringPress {
            id: tile
            required property int index
            required property string modelData
            objectName: "detailImageTile_" + index
            width: 140
            height: 140
            pressedScale: 0.97
            haptic: true
            onTap: block.openViewer(index)
            Rectangle {
                width: 140
                height: 140
                radius: 12
                color: Theme.inputBg
                DsSpinner {
                    anchors.centerIn: parent
                    visible: tilePicture.status === Image.Loading
                    running: visible
                    size: 16
                }
                DsIcon {
                    anchors.centerIn: parent
                    visible: tilePicture.failed
                    name: "photo"
                    size: 26
                    color: Theme.textQuaternary
                }
                PostRoundedPicture {
                    id: tilePicture
                    anchors.fill: parent
                    url: tile.modelData
                    decodeWidth: 600
                }
            }
        }
    }
}
