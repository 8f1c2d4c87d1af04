import QtQuick
import Brenmoor.Kit

// The assistant's round avatar: its picture covering a circle of `size`,
// with a white border and a soft shadow.
Item {
    id: avatar

    property real size: 30

    implicitWidth: size
    implicitHeight: size

    DsShadow {
        anchors.fill: parent
        anchors.margins: -extent
        radius: avatar.size / 2
        shadows: KitStyle.avatarShadows()
    }

    CircleImage {
        anchors.fill: parent
        source: "qrc:/Brenmoor/assets/images/acheng_avatar.png"
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: Qt.rgba(1, 1, 1, 0.85)
    }
}
