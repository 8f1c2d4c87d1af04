import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A picture from a file on disk, fitted inside the available space; a file
// that cannot be read or decoded shows "图片加载失败".
Item {
    id: local

    property string path
    readonly property bool failed: picture.status === Image.Error || String(picture.source) === ""

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.fill: parent
        source: ImageCache.localFile(local.path)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        visible: !local.failed
    }

    DsText {
        anchors.centerIn: parent
        visible: local.failed
        text: "图片加载失败"
        size: 12
        color: Theme.textTertiary
    }
}
