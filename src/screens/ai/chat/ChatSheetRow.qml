import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// One 52-high row of the session sheet: centred text over a thin divider.
Item {
    id: row

    property string label
    property color tint: Theme.textPrimary
    property bool bold: false
    property bool divider: true

    signal tapped()
    signal longPressed()

    height: 52

    Rectangle {
        anchors.fill: parent
        color: tap.pressed ? Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.05)
                           : "transparent"
    }
    DsText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 40)
        text: row.label
        size: 17
        color: row.tint
        font.weight: row.bold ? Font.Bold : Font.Normal
        elide: Text.ElideRight
    }
    Rectangle {
        visible: row.divider
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: Theme.dividerColor
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: row.tapped()
        onLongPressed: row.longPressed()
    }
}
