import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// A neutral raised card with a faint border and a soft shadow.
Item {
    id: panel

    property real padding: 18
    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height + 2 * padding

    DsShadow {
        anchors.fill: surface
        anchors.margins: -extent
        radius: 18
        visible: !Theme.dark
        shadows: Theme.cardShadows
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 18
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor
    }
    Item {
        id: holder
        x: panel.padding
        y: panel.padding
        width: panel.width - 2 * panel.padding
        height: childrenRect.height
    }
}
