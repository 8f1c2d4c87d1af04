import QtQuick
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// A small figure of a user card: icon, "label: " and the value in bold.
Row {
    id: mini

    property string icon
    property string label
    property string value

    spacing: 4
    DsIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: mini.icon
        iconSet: "material"
        size: 14
        color: Theme.textTertiary
    }
    DsText {
        anchors.verticalCenter: parent.verticalCenter
        text: mini.label + ": "
        size: 12
        color: Theme.textSecondary
    }
    DsText {
        anchors.verticalCenter: parent.verticalCenter
        text: mini.value
        size: 12
        font.weight: Font.Bold
    }
}
