import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// An uploaded chat image by its server path, 200 wide: a loading box while
// the bytes come, the picture cropped to fill, or a placeholder when the
// download or the decoding failed.
Rectangle {
    id: view

    property string path

    readonly property bool broken: imageState.phase === "failed" || picture.status === Image.Error

    implicitWidth: 200
    implicitHeight: broken ? 120 : 150
    radius: 12
    clip: true
    color: broken ? Qt.rgba(Theme.dividerColor.r, Theme.dividerColor.g, Theme.dividerColor.b, 0.5) : Theme.inputBg

    AgentImageState {
        id: imageState
        path: view.path
    }

    DsSpinner {
        objectName: "imageLoading"
        anchors.centerIn: parent
        visible: imageState.phase === "loading"
        size: 18
    }
    Image {
        id: picture
        objectName: "agentPicture"
        anchors.fill: parent
        visible: !view.broken && status === Image.Ready
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        source: AgentImages.installed ? imageState.source : ""
    }
    DsIcon {
        objectName: "imageBroken"
        anchors.centerIn: parent
        visible: view.broken
        name: "hide_image"
        iconSet: "material"
        size: 28
        color: Theme.textTertiary
    }
}
