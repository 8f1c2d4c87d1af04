pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Kit

// A black full-screen pager over `imageUrls` (server paths or addresses):
// each picture fitted to the page, zoomable from `minZoom` (0.9) to 4 times by pinch or
// wheel and pannable when enlarged; a round close button at the top right
// and, with more than one picture, a page counter at the bottom. Open it
// with ImageViewer.show(context, urls, index).
Rectangle {
    id: page

    property var imageUrls: []
    property int initialIndex: 0
    // The least zoom of a picture (the most is 4 times).
    property real minZoom: 0.9
    property int index: initialIndex
    readonly property int count: imageUrls ? imageUrls.length : 0
    property bool closing: false
    // The page shown is enlarged: drags pan it instead of turning pages.
    property bool zoomed: false

    signal closed()

    function close() {
        if (closing)
            return
        closing = true
        fadeOut.start()
    }

    anchors.fill: parent
    color: "black"
    focus: true
    opacity: 0

    Component.onCompleted: {
        pager.positionViewAtIndex(page.initialIndex, ListView.Beginning)
        fadeIn.start()
    }

    Keys.onEscapePressed: page.close()

    NumberAnimation {
        id: fadeIn
        target: page
        property: "opacity"
        to: 1
        duration: 300
    }

    NumberAnimation {
        id: fadeOut
        target: page
        property: "opacity"
        to: 0
        duration: 300
        onFinished: {
            page.closed()
            page.destroy()
        }
    }

    // Pages below take no input meant for the viewer.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    ListView {
        id: pager
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: page.initialIndex
        model: page.imageUrls
        clip: true
        interactive: !page.zoomed
        onCurrentIndexChanged: page.index = currentIndex

        delegate: Item {
            id: slot

            required property string modelData
            property real zoom: 1

            onZoomChanged: page.zoomed = zoom > 1
            width: pager.width
            height: pager.height
            clip: true

            NetworkImage {
                id: picture
                width: slot.width
                height: slot.height
                url: slot.modelData
                resolve: true
                fadeMs: 200
                fillMode: Image.PreserveAspectFit
                scale: slot.zoom

                PinchHandler {
                    target: null
                    property real startZoom: 1
                    onActiveChanged: startZoom = slot.zoom
                    onActiveScaleChanged: slot.zoom = KitStyle.clampZoomFrom(startZoom * activeScale, page.minZoom)
                }

                DragHandler {
                    enabled: slot.zoom > 1
                }
            }

            WheelHandler {
                onWheel: (event) => {
                    slot.zoom = KitStyle.clampZoomFrom(slot.zoom * (event.angleDelta.y > 0 ? 1.1 : 1 / 1.1), page.minZoom)
                    if (slot.zoom <= 1) {
                        picture.x = 0
                        picture.y = 0
                    }
                }
            }

            Item {
                anchors.centerIn: parent
                width: 28 + 2 * 48
                height: width
                visible: picture.status === Image.Loading

                DsSpinner {
                    anchors.centerIn: parent
                    size: 28
                    color: "white"
                    running: parent.visible
                }
            }

            DsIcon {
                anchors.centerIn: parent
                visible: picture.failed
                name: "photo"
                size: 48
                color: "#8E8E93"
            }
        }
    }

    DsPress {
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        width: 34
        height: 34
        pressedScale: 0.97
        haptic: true
        onTap: page.close()

        Rectangle {
            width: 34
            height: 34
            radius: 17
            color: "#73000000"

            DsIcon {
                anchors.centerIn: parent
                name: "close"
                size: 17
                color: "white"
            }
        }
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        visible: page.count > 1
        width: counterText.implicitWidth + 20
        height: counterText.implicitHeight + 8
        radius: 12
        color: "#73000000"

        DsText {
            id: counterText
            objectName: "pageCounter"
            anchors.centerIn: parent
            text: KitStyle.pageCounterText(page.index, page.count)
            size: 13
            color: "white"
        }
    }
}
