import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// A video of the course videos page: cover, title (two lines), play count,
// uploader and length.
Item {
    id: row

    property courseVideo video
    signal activated()

    height: 84

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: hover.hovered ? Theme.inputBg : "transparent"
    }
    HoverHandler { id: hover }

    Component {
        id: coverBox
        Rectangle {
            color: Qt.rgba(Theme.dividerColor.r, Theme.dividerColor.g, Theme.dividerColor.b, 0.30)
            radius: 8
            DsIcon { anchors.centerIn: parent; name: "videocam"; size: 24; color: Theme.textTertiary }
        }
    }

    Item {
        id: coverArea
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 110
        height: 68
        Loader {
            anchors.fill: parent
            active: row.video.coverUrl.length === 0
            sourceComponent: coverBox
        }
        CoverImage {
            objectName: "videoCover"
            anchors.fill: parent
            visible: row.video.coverUrl.length > 0
            url: row.video.coverUrl
            fallback: coverBox
        }
    }

    Column {
        anchors.left: coverArea.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        DsText {
            objectName: "videoTitle"
            width: parent.width
            text: row.video.title
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            size: 14
            font.weight: Font.Medium
        }
        Row {
            width: parent.width
            spacing: 6
            DsIcon { name: "play_arrow"; size: 14; color: Theme.textTertiary; anchors.verticalCenter: parent.verticalCenter }
            DsText { objectName: "videoPlays"; text: row.video.playText + " 播放"; size: 12; color: Theme.textTertiary }
            DsIcon { name: "person_outline"; size: 14; color: Theme.textTertiary; anchors.verticalCenter: parent.verticalCenter }
            DsText {
                text: row.video.author
                size: 12
                color: Theme.textTertiary
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 160)
            }
            DsText {
                visible: row.video.duration.length > 0
                text: row.video.duration
                size: 12
                color: Theme.textTertiary
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.activated()
    }
}
