import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// The community pages' title bar: a back arrow and the centred title.
Item {
    id: bar

    property string title
    signal back()

    height: 56

    DsPress {
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        onTap: bar.back()
        DsIcon {
            anchors.centerIn: parent
            name: "arrow_back_ios"
            size: 20
            color: Theme.textPrimary
        }
    }
    DsText {
        objectName: "pageTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, bar.width - 120)
        text: bar.title
        size: 17
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }
    OHairline {
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
