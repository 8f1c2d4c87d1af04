import QtQuick
import Brenmoor.Auth
import Brenmoor.Core
import Brenmoor.Kit

// The transparent bar of the registration and reset pages: a back control
// and the centred title.
Item {
    id: bar

    property string title
    signal back()

    height: 56

    Item {
        id: backButton
        x: 8
        width: 44
        height: 44
        anchors.verticalCenter: parent.verticalCenter
        DsIcon {
            anchors.centerIn: parent
            name: "arrow_back_ios"
            size: 20
            color: Theme.textPrimary
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: bar.back()
        }
    }

    DsText {
        anchors.centerIn: parent
        text: bar.title
        size: 17
        font.weight: Font.DemiBold
    }
}
