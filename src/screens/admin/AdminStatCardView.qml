import QtQuick
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// One overview figure: icon, the value large and bold, the label beneath,
// on the card's colour at 8 % with a border of it at 15 %.
Rectangle {
    id: card

    required property adminStatCard stat

    implicitHeight: 112
    radius: 16
    color: Qt.rgba(stat.color.r, stat.color.g, stat.color.b, 0.08)
    border.width: 1
    border.color: Qt.rgba(stat.color.r, stat.color.g, stat.color.b, 0.15)

    Column {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        DsIcon {
            name: card.stat.icon
            iconSet: "material"
            size: 24
            color: card.stat.color
        }
        DsText {
            objectName: "statValue"
            text: card.stat.value
            size: 26
            font.weight: Font.Bold
        }
        DsText {
            objectName: "statLabel"
            text: card.stat.label
            size: 13
            color: Theme.textSecondary
        }
    }
}
