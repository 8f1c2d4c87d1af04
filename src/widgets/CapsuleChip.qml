import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A pill-shaped chip: accent-filled with white text when selected, else a
// translucent fill with a hairline border. The whole chip takes taps
// (`onTap`); `tooltip` shows on hover when given.
Rectangle {
    id: chip

    property string label
    property bool selected: false
    property string icon
    property string tooltip
    readonly property color foreground: KitStyle.capsuleForeground(selected, icon !== "", Theme.accentColor,
                                                                   Theme.textSecondary)

    signal tap()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: selected ? Theme.accentColor : KitStyle.capsuleFill(Theme.dark)
    border.width: 1
    border.color: selected ? "transparent" : Theme.cardBorderColor

    Row {
        id: row
        anchors.centerIn: parent

        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.icon !== ""
            name: chip.icon
            size: 14
            color: chip.foreground
        }
        Item {
            width: 4
            height: 1
            visible: chip.icon !== ""
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            size: 12
            font.weight: chip.selected ? Font.DemiBold : Font.Medium
            color: chip.foreground
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: chip.tooltip !== ""
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tap()
    }

    LazyTip {
        tipText: chip.tooltip
        shown: chip.tooltip !== "" && area.containsMouse
        delay: 0
    }
}
