import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// One usage slice as a glass tile: icon, label, duration and its times.
Item {
    id: tile

    property statsSliceRow item
    readonly property color tint: tile.item.study ? Theme.accentColor : Theme.textTertiary

    height: 58

    GlassLite {
        anchors.fill: parent
        radius: 14
    }
    DsIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: tile.item.study ? "menu_book" : "schedule"
        size: 20
        color: tile.tint
    }
    Column {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: duration.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        DsText {
            text: tile.item.label
            size: 13
            font.weight: Font.Bold
            elide: Text.ElideRight
            width: parent.width
        }
        DsText {
            text: tile.item.rangeText
            size: 11
            color: Theme.textSecondary
        }
    }
    DsText {
        id: duration
        objectName: "sliceDuration"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: tile.item.durationText
        size: 13
        font.weight: Font.DemiBold
        color: tile.tint
    }
}
