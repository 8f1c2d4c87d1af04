import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// An empty state: icon, title and message, centred.
Item {
    id: empty

    property string icon
    property string title
    property string message

    implicitWidth: column.implicitWidth + 80
    implicitHeight: column.implicitHeight + 64

    Column {
        id: column
        anchors.centerIn: parent
        width: empty.width - 80
        DsIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: empty.icon
            size: 30
            color: Theme.brand
        }
        Item { width: 1; height: 16 }
        DsText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.title
            size: 17
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Item { width: 1; height: 6 }
        DsText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.message
            size: 13
            lineHeight: 1.45
            color: Theme.textTertiary
        }
    }
}
