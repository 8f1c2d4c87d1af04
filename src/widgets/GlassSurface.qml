import QtQuick
import Brenmoor

// A glass panel: translucent fill, a 1-px border in the card border colour
// and the card shadows, with the content inside the paddings and the whole
// inside `margin`.
Item {
    id: glass

    default property alias content: body.data
    property real radius: 16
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
        shadows: Theme.cardShadows
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        anchors.margins: glass.margin
        radius: glass.radius
        color: KitStyle.glassSurfaceFill(Theme.dark)
        border.width: 1
        border.color: Theme.cardBorderColor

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
