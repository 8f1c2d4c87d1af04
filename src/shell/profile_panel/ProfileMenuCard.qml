pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// One section of the profile menu: in the drawer its title above the card;
// rows of icon, title and chevron, hairlines between them past the icon.
Column {
    id: card

    property profileMenuSection section
    property bool compact: false
    signal chosen(string route)

    spacing: 6

    DsText {
        visible: card.compact && card.section.title.length > 0
        leftPadding: 4
        text: card.section.title
        size: 12
        color: Theme.textSecondary
    }

    GlassLite {
        width: card.width
        height: rows.height
        radius: 16
        strength: 0.12

        Column {
            id: rows
            width: parent.width
            Repeater {
                model: card.section.rows
                delegate: Item {
                    id: row
                    required property profileMenuItem modelData
                    required property int index
                    objectName: "menuRow_" + modelData.route
                    width: rows.width
                    height: card.compact ? 46 : 52

                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    Accessible.onPressAction: card.chosen(row.modelData.route)

                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: hover.hovered ? Theme.withOpacity(Theme.textPrimary, 0.04) : "transparent"
                    }
                    DsIcon {
                        id: icon
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.icon
                        size: 20
                        color: row.modelData.color
                    }
                    DsText {
                        anchors.left: icon.right
                        anchors.leftMargin: 12
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.title
                        size: 14
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DsIcon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        size: 18
                        color: Theme.textTertiary
                    }
                    Rectangle {
                        visible: row.index > 0
                        x: 48
                        width: parent.width - 48 - 16  // clear of the card's right edge too
                        height: 0.6
                        color: Theme.hairline
                    }
                    HoverHandler {
                        id: hover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: card.chosen(row.modelData.route)
                    }
                }
            }
        }
    }
}
