import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A section heading: brand icon and a bold title, inside `padding`.
Item {
    id: header

    property string title
    property string icon
    property real leftPadding: 0
    property real topPadding: 0
    property real rightPadding: 0
    property real bottomPadding: 0

    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: row.implicitHeight + topPadding + bottomPadding

    Row {
        id: row
        x: header.leftPadding
        y: header.topPadding
        width: header.width - header.leftPadding - header.rightPadding
        spacing: 7
        DsIcon {
            id: glyph
            anchors.verticalCenter: parent.verticalCenter
            name: header.icon
            size: 17
            color: Theme.brand
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - glyph.width - row.spacing
            text: header.title
            size: 17
            font.weight: Font.Bold
            font.letterSpacing: -0.3
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
    }
}
