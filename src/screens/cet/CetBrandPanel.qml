import QtQuick
import Brenmoor.Cet
import Brenmoor.Core

// A rounded panel on the brand gradient; its content sits inside `padding`.
Rectangle {
    id: panel

    property real padding: 20
    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height + 2 * padding
    radius: 20
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: Theme.brandColors[0] }
        GradientStop { position: 1.0; color: Theme.brandColors[1] }
    }

    Item {
        id: holder
        x: panel.padding
        y: panel.padding
        width: panel.width - 2 * panel.padding
        height: childrenRect.height
    }
}
