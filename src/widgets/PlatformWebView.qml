import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A web page of the calling page's controller. When the view could not
// start, a hint points the user to the page's own open-in-browser button.
Item {
    id: root

    required property PlatformWebViewController controller

    PlatformWebViewSurface {
        anchors.fill: parent
        controller: root.controller
        visible: !root.controller.unavailable
    }

    Text {
        objectName: "unavailableHint"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(0, root.width - 32))
        visible: root.controller.unavailable
        text: root.controller.unavailableHint
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 13
        font.family: Theme.fontFamily
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
