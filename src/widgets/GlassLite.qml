import QtQuick
import Brenmoor

// The light glass panel, the most used card surface: a translucent fill
// whose opacity follows `strength`, a 1-px border, and in a light theme one
// soft shadow. The content sits inside the paddings; the panel inside
// `margin`.
Item {
    id: glass

    default property alias content: body.data
    property real radius: 16
    property real strength: 0.2
    property real padding: 0
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    property real margin: 0

    implicitWidth: body.childrenRect.width + leftPadding + rightPadding + 2 * margin
    implicitHeight: body.childrenRect.height + topPadding + bottomPadding + 2 * margin

    DsShadow {
        anchors.fill: panel
        anchors.margins: -extent
        radius: glass.radius
        shadows: KitStyle.glassLiteShadows(Theme.dark)
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        anchors.margins: glass.margin
        radius: glass.radius
        color: KitStyle.glassLiteFill(Theme.dark, glass.strength)
        border.width: 1
        border.color: KitStyle.glassLiteBorder(Theme.dark)

        Item {
            id: body
            anchors.fill: parent
            anchors.leftMargin: glass.leftPadding
            anchors.rightMargin: glass.rightPadding
            anchors.topMargin: glass.topPadding
            anchors.bottomMargin: glass.bottomPadding
        }
    }
}
