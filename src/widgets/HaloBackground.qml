import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The page background behind the main pages: the base colour with three
// soft colour halos placed by `variant`, or, with `backgroundUrl`, that
// picture covering the area under a veil. A picture that fails to load
// leaves only the base colour and the veil.
Item {
    id: background

    default property alias content: front.data
    property string backgroundUrl
    property int variant: 0
    readonly property bool hasPicture: backgroundUrl !== ""
    // A picture the user chose from the disk comes as a file address.
    readonly property bool localPicture: backgroundUrl.startsWith("file:")
    // The halos follow the screen (the window), not the area they fill.
    readonly property real shortestSide: Window.width > 0 ? Math.min(Window.width, Window.height)
                                                            : Math.min(width, height)
    readonly property var halos: KitStyle.halos(variant, Theme.dark, width, height, shortestSide)

    Rectangle {
        anchors.fill: parent
        color: KitStyle.haloBase(Theme.dark)
    }

    Item {
        anchors.fill: parent
        visible: !background.hasPicture

        RadialBlob {
            x: background.halos[0].x
            y: background.halos[0].y
            width: background.halos[0].size
            height: width
            color: background.halos[0].color
        }
        RadialBlob {
            x: background.halos[1].x
            y: background.halos[1].y
            width: background.halos[1].size
            height: width
            color: background.halos[1].color
        }
        RadialBlob {
            x: background.halos[2].x
            y: background.halos[2].y
            width: background.halos[2].size
            height: width
            color: background.halos[2].color
        }
    }

    NetworkImage {
        anchors.fill: parent
        visible: background.hasPicture && !background.localPicture
        url: background.localPicture ? "" : background.backgroundUrl
        resolve: true
        fadeMs: 400
        fillMode: Image.PreserveAspectCrop
    }

    Image {
        anchors.fill: parent
        visible: background.localPicture && status === Image.Ready
        source: background.localPicture ? background.backgroundUrl : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }

    Rectangle {
        anchors.fill: parent
        visible: background.hasPicture
        gradient: Gradient {
            GradientStop { position: 0; color: KitStyle.haloVeilTop(Theme.dark) }
            GradientStop { position: 1; color: KitStyle.haloVeilBottom(Theme.dark) }
        }
    }

    Item {
        id: front
        anchors.fill: parent
    }
}
