import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The bell: opens the notification centre; a badge with the unread count
// ("99+" above 99) when there is any.
Item {
    id: bell

    required property HomeController home

    objectName: "homeBell"
    width: 40
    height: 40

    DsIcon {
        id: glyph
        anchors.centerIn: parent
        name: "bell"
        size: 22
        color: Theme.iconStrong
    }
    Rectangle {
        objectName: "homeBellBadge"
        visible: bell.home.badgeText.length > 0
        x: glyph.x + glyph.width + 4 - width / 2
        y: glyph.y - 4 - height / 2 + 4
        width: Math.max(16, count.implicitWidth + 8)
        height: 16
        radius: 8
        color: Theme.dark ? "#E08A8A" : "#C75B5B"

        DsText {
            id: count
            objectName: "homeBellCount"
            anchors.centerIn: parent
            text: bell.home.badgeText
            size: 10
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: bell.home.openNotifications()
    }
}
