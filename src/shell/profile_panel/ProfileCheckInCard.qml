pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// This month's check-ins: the count, "查看日历", and one square per day,
// seven to a row from day 1; checked days are green. A tap opens the
// check-in page.
Item {
    id: card

    required property ProfilePanelState panelState
    readonly property color checkedColor: Theme.dark ? "#55C286" : "#3E9B63"

    implicitHeight: column.implicitHeight + 32

    Accessible.role: Accessible.Button
    Accessible.name: panelState.checkInTitle
    Accessible.onPressAction: card.panelState.open("/check-in")

    GlassLite {
        anchors.fill: parent
        radius: 18
        strength: 0.12
    }
    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12
        Item {
            width: parent.width
            height: 20
            Row {
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                DsIcon { name: "verified"; size: 18; color: card.checkedColor }
                DsText {
                    objectName: "checkInTitle"
                    text: card.panelState.checkInTitle
                    size: 14
                    font.weight: Font.DemiBold
                }
            }
            DsText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "查看日历"
                size: 12
                color: Theme.textSecondary
            }
        }
        Grid {
            objectName: "checkInGrid"
            columns: 7
            spacing: 4
            Repeater {
                model: card.panelState.checkInDays
                delegate: Rectangle {
                    required property bool modelData
                    required property int index
                    objectName: "checkInDay_" + (index + 1)
                    width: 14
                    height: 14
                    radius: 4
                    color: modelData ? card.checkedColor : Theme.withOpacity(Theme.dividerColor, 102 / 255)
                }
            }
        }
    }
    TapHandler {
        onTapped: card.panelState.open("/check-in")
    }
}
