import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// One ranked row: a rank badge, the name, the duration and share, and a
// thin bar filled to the share, all in the row's colour.
Column {
    id: row

    property statsRankRow item
    readonly property color tint: row.item.colorKey === "accent" ? Theme.accentColor
                                : row.item.colorKey === "success" ? Theme.statusSuccess : row.item.colorKey

    width: parent ? parent.width : 0
    spacing: 6

    Item {
        width: parent.width
        height: 24

        Rectangle {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 7
            color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.16)
            DsText {
                anchors.centerIn: parent
                text: String(row.item.rank)
                size: 11
                font.weight: Font.Bold
                color: row.tint
            }
        }
        DsText {
            anchors.left: badge.right
            anchors.leftMargin: 10
            anchors.right: figures.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.item.name
            size: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            id: figures
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            DsText {
                text: row.item.durationText
                size: 13
                font.weight: Font.DemiBold
            }
            DsText {
                text: row.item.shareText
                size: 12
                color: Theme.textSecondary
            }
        }
    }
    Rectangle {
        width: parent.width
        height: 5
        radius: 2.5
        color: Qt.rgba(Theme.dividerColor.r, Theme.dividerColor.g, Theme.dividerColor.b, Theme.dividerColor.a * 0.5)
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, row.item.share))
            height: parent.height
            radius: 2.5
            color: row.tint
        }
    }
}
