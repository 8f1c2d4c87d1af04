pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// A post's pictures on its card: one adaptive picture, or a row of up to
// three square tiles, the third with "+N" when there are more. A tap opens
// the viewer at that picture.
Item {
    id: block

    property var urls: []
    readonly property int count: urls ? urls.length : 0
    readonly property real tile: (width - 12) / 3

    function openViewer(index) {
        ImageViewer.show(block, block.urls, index)
    }

    height: count === 1 ? single.height : (count > 1 ? (width - 6 * (Math.min(count, 3) - 1)) / Math.min(count, 3) : 0)

    PostAdaptiveImage {
        id: single
        visible: block.count === 1
        width: block.width
        url: block.count === 1 ? block.urls[0] : ""
        onTap: block.openViewer(0)
    }

    Row {
        visible: block.count > 1
        spacing: 6
        Repeater {
            model: block.count > 1 ? Math.min(block.count, 3) : 0
            SpringPress {
                id: tile
                required property int index
                readonly property real side: (block.width - 6 * (Math.min(block.count, 3) - 1)) / Math.min(block.count, 3)
                objectName: "postImageTile_" + index
                width: side
                height: side
                pressedScale: 0.97
                haptic: true
                onTap: block.openViewer(index)

                Rectangle {
                    width: tile.side
                    height: tile.side
                    radius: 12
                    color: Theme.cardColor
                    clip: true

                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: Theme.inputBg
                        visible: picture.status === Image.Loading
                        DsSpinner {
                            anchors.centerIn: parent
                            size: 16
                            running: parent.visible
                        }
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: picture.failed
                        name: "photo"
                        size: 26
                        color: Theme.textQuaternary
                    }
                    PostRoundedPicture {
                        id: picture
                        anchors.fill: parent
                        url: block.urls[tile.index]
                        fadeMs: 220
                        decodeWidth: 600
                        verticalAlignment: Image.AlignTop
                    }
                    Rectangle {
                        objectName: "moreImagesBadge"
                        visible: tile.index === 2 && block.count > 3
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 6
                        width: more.implicitWidth + 10
                        height: more.implicitHeight + 4
                        radius: 6
                        color: Qt.rgba(0, 0, 0, 0.55)
                        DsText {
                            id: more
                            anchors.centerIn: parent
                            text: "+" + (block.count - 3)
                            size: 11
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                    }
                }
            }
        }
    }
}
