import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A card: padded 16, the theme's card colour, a hairline border, radius 16,
// the elev2 shadows and a 12-px margin below. It does not react to presses.
Item {
    id: card

    default property alias content: body.data

    implicitWidth: body.childrenRect.width + 32
    implicitHeight: body.childrenRect.height + 32 + 12

    DsPress {
        anchors.fill: parent
        anchors.bottomMargin: 12
        pressedScale: 0.97
        haptic: true
        tappable: false

        DsShadow {
            anchors.fill: box
            anchors.margins: -extent
            radius: 16
            shadows: Theme.elev2
        }

        Rectangle {
            id: box
            width: card.width
            height: card.height - 12
            radius: 16
            color: Theme.cardColor
            border.width: 0.8
            border.color: Theme.hairline

            Item {
                id: body
                anchors.fill: parent
                anchors.margins: 16
            }
        }
    }
}
