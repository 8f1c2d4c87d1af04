import QtQuick
import Brenmoor

// The light glass panel that holds the registration form.
Item {
    id: glass

    property real radius: 24
    property real padding: 18
    property real strength: 0.05
    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height + 2 * padding

    DsShadow {
        anchors.fill: fill
        anchors.margins: -extent
        radius: glass.radius
        shadows: AuthSurfaces.glassShadows(Theme.dark)
    }

    Rectangle {
        id: fill
        anchors.fill: parent
        radius: glass.radius
        color: AuthSurfaces.glassFill(glass.strength, Theme.dark)
        border.width: 1
        border.color: AuthSurfaces.glassBorder(Theme.dark)
    }

    Item {
        id: holder
        x: glass.padding
        y: glass.padding
        width: glass.width - 2 * glass.padding
        height: childrenRect.height
    }
}
