import QtQuick
import Brenmoor.Demo
import Brenmoor.Core
import Brenmoor.Kit

// The demo page's filled button: the theme's primary fill, white content,
// at least 44 high.
Rectangle {
    id: button

    property string label
    property string icon
    property real labelSize: 15
    property real paddingH: 32
    property real paddingV: 10

    signal clicked()

    implicitWidth: Math.max(44, content.implicitWidth + 2 * paddingH)
    implicitHeight: Math.max(44, content.implicitHeight + 2 * paddingV)
    radius: height / 2
    color: area.pressed ? Qt.darker(Theme.primary, 1.1) : Theme.primary

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6

        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.icon !== ""
            name: button.icon
            size: 20
            color: "white"
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            size: button.labelSize
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
