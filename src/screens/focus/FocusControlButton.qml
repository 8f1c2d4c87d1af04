import QtQuick
import Brenmoor.Focus
import Brenmoor.Kit

// "暂停", "继续" or "结束": icon and label in one colour on a tint of it.
Rectangle {
    id: button

    property string label
    property string icon
    property color tone: "#C75B5B"
    signal tap()

    width: 132
    height: 50
    radius: 25
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)

    Row {
        anchors.centerIn: parent
        spacing: 6
        DsIcon { anchors.verticalCenter: parent.verticalCenter; name: button.icon; size: 20; color: button.tone }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: button.tone
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tap()
    }
}
