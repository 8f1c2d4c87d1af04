import QtQuick
import Brenmoor.Kit
import Brenmoor.Core
import Brenmoor.Base

// A full-width link row with an arrow at the end.
Item {
    id: link

    property string label

    signal tap()

    implicitWidth: parent ? parent.width : 240
    implicitHeight: Math.max(text.implicitHeight, 15) + 24

    DsText {
        id: text
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.verticalCenter: parent.verticalCenter
        text: link.label
        size: 15
        font.weight: Font.Medium
        font.letterSpacing: 0.2
        color: Theme.textPrimary
        elide: Text.ElideRight
    }
    DsIcon {
        id: arrow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: "arrow_right"
        size: 15
        color: Theme.textPrimary
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            HapticFeedback.lightImpact()
            link.tap()
        }
    }
}
