import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The placeholder row of the study-buddy conversation list: a card with a
// round shimmer and three shimmer bars.
Item {
    id: skeleton

    implicitWidth: 360
    implicitHeight: card.height + 12

    Rectangle {
        id: card
        y: 12
        width: skeleton.width
        height: 52 + 28
        radius: 20
        color: Theme.cardColor
        border.width: 0.5
        border.color: Theme.withOpacity(Theme.dividerColor, 0.5)

        ShimmerBox {
            id: face
            x: 14
            y: 14
            width: 52
            height: 52
            radius: 26
        }

        Item {
            id: lines
            x: face.x + face.width + 12
            width: card.width - 14 - x
            height: 14 + 8 + 12
            anchors.verticalCenter: face.verticalCenter

            ShimmerBox {
                width: lines.width - 40 - 36
                height: 14
                radius: 7
            }
            ShimmerBox {
                x: lines.width - 36
                y: 2
                width: 36
                height: 10
                radius: 5
            }
            ShimmerBox {
                y: 14 + 8
                width: lines.width
                height: 12
                radius: 6
            }
        }
    }
}
