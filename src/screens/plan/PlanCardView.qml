import QtQuick
import Brenmoor.Plan
import Brenmoor.Core
import Brenmoor.Kit

// The face of one plan card: the selection circle in select mode, the goal
// with its status pill, the dates and the daily budget, on light glass.
GlassLite {
    id: card

    property string title
    property string statusLabel
    property color statusColor: "#6B7FD7"
    property string startDate
    property string endDate
    property string minutesText
    property bool selectMode: false
    property bool selected: false
    readonly property color accent: "#6B7FD7"

    radius: 16
    strength: selectMode && selected ? 0.18 : 0.08
    implicitHeight: content.implicitHeight + 32

    Row {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Rectangle {
            id: circle
            objectName: "planSelectCircle"
            visible: card.selectMode
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            radius: 14
            color: card.selected ? card.accent : "transparent"
            border.width: card.selected ? 0 : 2
            border.color: Theme.dark ? "#48484A" : "#D1D1D6"
            Behavior on color { ColorAnimation { duration: 200 } }
            DsIcon {
                anchors.centerIn: parent
                visible: card.selected
                name: "check"
                iconSet: "material"
                size: 18
                color: "white"
            }
        }

        Column {
            width: content.width - (circle.visible ? circle.width + content.spacing : 0)
            spacing: 8

            Item {
                width: parent.width
                height: Math.max(titleText.implicitHeight, pill.height)
                DsText {
                    id: titleText
                    anchors.left: parent.left
                    anchors.right: pill.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    size: 16
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Rectangle {
                    id: pill
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: pillText.implicitWidth + 16
                    height: pillText.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(card.statusColor.r, card.statusColor.g, card.statusColor.b, 0.1)
                    DsText {
                        id: pillText
                        anchors.centerIn: parent
                        text: card.statusLabel
                        size: 12
                        font.weight: Font.Medium
                        color: card.statusColor
                    }
                }
            }
            Row {
                spacing: 6
                DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "calendar_today"; iconSet: "material"; size: 14; color: Theme.textSecondary }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.startDate + " ~ " + card.endDate
                    size: 13
                    color: Theme.textSecondary
                }
            }
            Row {
                visible: card.minutesText.length > 0
                spacing: 6
                DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "schedule"; iconSet: "material"; size: 14; color: Theme.textSecondary }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.minutesText
                    size: 13
                    color: Theme.textSecondary
                }
            }
        }
    }
}
