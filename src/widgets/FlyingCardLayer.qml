pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Kit

// The layer that draws a host screen's flying cards above its list, in the
// order they were launched. `face` is the host's own card view; each copy
// gets the item's id as `flyingItemId`. Hosts hand scene coordinates
// through sceneRect()/scenePoint() so that a flight starts over the swiped
// card and ends on the delete button wherever this layer lies.
Item {
    id: cardLayer

    property FlightListModel flights: null
    property Component face

    // A scene rectangle (as SpringSwipeTrigger reports it) in this cardLayer.
    function sceneRect(rect: rect): rect {
        const topLeft = cardLayer.mapFromItem(null, rect.x, rect.y)
        return Qt.rect(topLeft.x, topLeft.y, rect.width, rect.height)
    }
    // The centre of `target` (an item) in this cardLayer.
    function centreOf(target: Item): point {
        return cardLayer.mapFromItem(target, target.width / 2, target.height / 2)
    }

    Repeater {
        model: cardLayer.flights
        delegate: Item {
            id: copy

            required property double itemId
            required property real cardWidth
            required property real cardHeight
            required property real centerX
            required property real centerY
            required property real flightOpacity
            required property real flightScale
            required property real flightRotation

            x: centerX - cardWidth / 2
            y: centerY - cardHeight / 2
            width: cardWidth
            height: cardHeight
            opacity: flightOpacity
            scale: flightScale
            rotation: flightRotation
            transformOrigin: Item.Center

            Component.onCompleted: {
                if (cardLayer.face)
                    cardLayer.face.createObject(copy, { flyingItemId: copy.itemId, width: copy.cardWidth,
                                                    height: copy.cardHeight })
            }
        }
    }
}
