import QtQuick
import Brenmoor.Kit

// The frame that GlassLite and GlassSurface share: a translucent fill, a
// 1-px border and soft shadows, with the content inside the paddings and
// the whole inside `margin`. The two glasses choose fill, border and shadows.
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
    property color fill: "transparent"
    property color borderColor: "transparent"
    property var shadows: []

    implicitWidth: body.childrenRect.width + leftPadding + rightPadding + 2 * margin
    implicitHeight: body.childrenRect.height + topPadding + bottomPadding + 2 * margin

    DsShadow {
        anchors.fill: panel
        anchors.margins: -extent
        radius: glass.radius
        shadows: glass.shadows
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        anchors.margins: glass.margin
        radius: glass.radius
        color: glass.fill
        border.width: 1
        border.color: glass.borderColor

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
