import QtQuick
import Brenmoor.Demo
import Brenmoor.Core
import Brenmoor.Kit

// One tab of the demo page: icon and title in a rounded box, filled indigo
// when selected, a shadowed card otherwise.
Item {
    id: tab

    property string title
    property string icon
    property bool selected

    signal tapped()

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 16

    DsShadow {
        anchors.fill: box
        anchors.margins: -extent
        radius: box.radius
        shadows: Theme.cardShadows
        opacity: tab.selected ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }

    Rectangle {
        id: box
        anchors.fill: parent
        radius: 22
        color: tab.selected ? "#6B7FD7" : Theme.cardColor
        Behavior on color { ColorAnimation { duration: 250 } }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6

            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: tab.icon
                size: 18
                color: tab.selected ? "white" : Theme.textSecondary
                Behavior on color { ColorAnimation { duration: 250 } }
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: tab.title
                size: 13
                font.weight: Font.DemiBold
                color: tab.selected ? "white" : Theme.textPrimary
                Behavior on color { ColorAnimation { duration: 250 } }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tab.tapped()
    }
}
