import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// "安排今日第一件事": asks the assistant to plan the day. Shown by the
// narrow layout when today has no task at all.
SpringPress {
    id: action

    required property HomeController home
    readonly property color tone: Theme.dark ? Theme.accentColor : "#5666C4"

    objectName: "home-plan-action"
    width: parent ? parent.width : 0
    height: 44
    pressedScale: 0.99
    haptic: false
    Accessible.role: Accessible.Button
    Accessible.name: "安排今日第一件事"
    onTap: action.home.planDay()

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "auto_awesome"
            iconSet: "material"
            size: 18
            color: action.tone
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: "安排今日第一件事"
            size: 15
            font.weight: Font.Medium
            color: action.tone
        }
    }
    DsIcon {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: "arrow_forward"
        iconSet: "material"
        size: 18
        color: action.tone
    }
}
