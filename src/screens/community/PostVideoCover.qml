import QtQuick
import Brenmoor

// A post's video on its card: the cover (or a dark panel) with a play mark.
Rectangle {
    id: root

    property string videoUrl
    property string coverUrl

    height: width * 9 / 16
    radius: 12
    color: "#1F1F2A"
    clip: true

    PostRoundedPicture {
        anchors.fill: parent
        visible: root.coverUrl !== ""
        url: root.coverUrl
        decodeWidth: 900
    }
    Rectangle {
        anchors.centerIn: parent
        width: 52
        height: 52
        radius: 26
        color: Qt.rgba(0, 0, 0, 0.45)
        DsIcon {
            anchors.centerIn: parent
            name: "play_arrow"
            size: 30
            color: "white"
        }
    }
}
