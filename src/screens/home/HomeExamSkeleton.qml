pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Loading as Loading
import Brenmoor.Core

// Two placeholder exam cards, 14 apart, pulsing with the home's shimmer.
Row {
    id: skeleton

    required property HomeController home

    spacing: 14

    Repeater {
        model: 2

        Rectangle {
            id: card
            required property int index
            readonly property real base: 0.2 * card.index
            width: 180
            height: 140
            radius: 18
            color: Theme.withOpacity(Theme.cardColor, 0.6)

            Loading.ShimmerBox {
                x: 16
                y: 16
                width: 24
                height: 24
                radius: 7
                controller: skeleton.home.shimmerController
                phase: card.base
            }
            Loading.ShimmerBox {
                x: 48
                y: 21
                width: 80
                height: 14
                radius: 4
                controller: skeleton.home.shimmerController
                phase: card.base + 0.1
            }
            Loading.ShimmerBox {
                x: 16
                y: 52
                width: 60
                height: 10
                radius: 4
                controller: skeleton.home.shimmerController
                phase: card.base + 0.2
            }
            Loading.ShimmerBox {
                x: 16
                y: 96
                width: 50
                height: 28
                radius: 6
                controller: skeleton.home.shimmerController
                phase: card.base + 0.3
            }
        }
    }
}
