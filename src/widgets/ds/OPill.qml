import QtQuick
import Brenmoor.Kit
import Brenmoor.Core
import Brenmoor.Base

// An outlined pill with an icon and a label.
Rectangle {
    id: pill

    property string label
    property string icon

    signal tap()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 14
    radius: 999
    color: "transparent"
    border.width: 0.7
    border.color: Theme.dividerColor

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.icon
            size: 13
            color: Theme.textSecondary
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            size: 12
            font.weight: Font.Medium
            font.letterSpacing: 0.2
            color: Theme.textSecondary
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            HapticFeedback.selectionClick()
            pill.tap()
        }
    }
}
