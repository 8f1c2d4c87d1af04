import QtQuick
import Brenmoor.Community
import Brenmoor.Core

// One placeholder card of the feed's skeleton. Each shape pulses on the
// shimmer clock `t` with its own phase.
Rectangle {
    id: card

    property int cardIndex: 0
    property real t: 0

    function fill(shape) {
        const phase = 0.1 * cardIndex + 0.05 * shape
        const x = Math.max(0, Math.min(1, t - phase))
        const b = Math.max(0, 0.15 * Math.sin(2 * Math.PI * x))
        const c = Theme.textQuaternary
        return Qt.rgba(c.r, c.g, c.b, Math.max(0.08, Math.min(0.3, 0.12 + b)))
    }

    height: 16 + 40 + 14 + 12 * 3 + 8 * 2 + 14 + 16 + 16
    radius: 16
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor

    Rectangle {
        id: circle
        x: 16
        y: 16
        width: 40
        height: 40
        radius: 20
        color: card.fill(0)
    }
    Rectangle {
        x: circle.x + 52
        y: 19
        width: 80
        height: 14
        radius: 6
        color: card.fill(1)
    }
    Rectangle {
        x: circle.x + 52
        y: 39
        width: 50
        height: 10
        radius: 6
        color: card.fill(2)
    }
    Rectangle {
        x: card.width - 16 - width
        y: 24
        width: 60
        height: 24
        radius: 10
        color: card.fill(3)
    }
    Column {
        x: 16
        y: circle.y + 40 + 14
        width: card.width - 32
        spacing: 8
        Rectangle { width: parent.width; height: 12; radius: 6; color: card.fill(4) }
        Rectangle { width: parent.width; height: 12; radius: 6; color: card.fill(5) }
        Rectangle { width: Math.min(200, parent.width); height: 12; radius: 6; color: card.fill(6) }
    }
    Row {
        x: 16
        y: card.height - 16 - 16
        spacing: 24
        Rectangle { width: 50; height: 16; radius: 6; color: card.fill(7) }
        Rectangle { width: 50; height: 16; radius: 6; color: card.fill(8) }
    }
    Rectangle {
        x: card.width - 16 - 24
        y: card.height - 16 - 16
        width: 24
        height: 16
        radius: 6
        color: card.fill(9)
    }
}
