import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The dark-mode switch: a moon while dark, a sun while light; the reveal of
// the new theme starts from this button.
Item {
    id: button

    required property HomeController home

    objectName: "homeThemeSwitch"
    width: 40
    height: 40

    DsIcon {
        anchors.centerIn: parent
        name: Theme.dark ? "moon_fill" : "sun_max"
        size: 22
        color: Theme.iconStrong
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.home.toggleTheme(button)
    }
}
