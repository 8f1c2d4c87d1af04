import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// An icon, a title and a centred explanation.
Column {
    id: empty

    property string icon: "insights"
    property string title
    property string text

    width: parent ? parent.width : 0
    spacing: 8
    topPadding: 12
    bottomPadding: 12

    DsIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: empty.icon
        size: 36
        color: Theme.textQuaternary
    }
    DsText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: empty.title
        size: 15
        font.weight: Font.DemiBold
    }
    DsText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: empty.text
        size: 12
        color: Theme.textSecondary
    }
}
