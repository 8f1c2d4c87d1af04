import QtQuick
import Brenmoor.Kit

// A picture from the network through the app's disk-cached loader. `url`
// is used as given, or made absolute from a server path with `resolve`.
// It fades in over `fadeMs` once loaded and shows at once when it was
// already in memory. `failed` covers a failed load and an address that may
// not be loaded (only http and https are).
Image {
    id: picture

    property string url
    property bool resolve: false
    property int fadeMs: 500
    readonly property bool failed: status === Image.Error || (url !== "" && String(source) === "")
    readonly property bool loaded: status === Image.Ready
    // Loaded and fully faded in.
    readonly property bool settled: loaded && opacity >= 1
    property bool fetched: false

    source: url === "" ? "" : (resolve ? ImageCache.resolved(url) : ImageCache.network(url))
    asynchronous: true
    cache: true
    fillMode: Image.PreserveAspectCrop
    opacity: 0

    onStatusChanged: {
        if (status === Image.Loading) {
            fetched = true
            opacity = 0
        } else if (status === Image.Ready) {
            if (fetched && fadeMs > 0)
                fadeIn.restart()
            else
                opacity = 1
        } else {
            fadeIn.stop()
            opacity = 0
        }
    }
    Component.onCompleted: {
        if (status === Image.Ready)
            opacity = 1
    }

    NumberAnimation {
        id: fadeIn
        target: picture
        property: "opacity"
        from: 0
        to: 1
        duration: picture.fadeMs
    }
}
