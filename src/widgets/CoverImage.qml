import QtQuick
import Brenmoor.Kit

// A fixed-size cover picture from the network (the address as given),
// scaled to cover and cropped, from the disk cache when it is there. The
// caller's `fallback` stands in while it loads and when it fails.
Item {
    id: cover

    property string url
    property Component fallback

    implicitWidth: 110
    implicitHeight: 68
    clip: true

    Loader {
        anchors.fill: parent
        active: !picture.settled
        sourceComponent: cover.fallback
    }

    NetworkImage {
        id: picture
        anchors.fill: parent
        url: cover.url
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(cover.width * 2, cover.height * 2)
    }
}
