import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A small pill button in the accent colour on a 10 % accent background.
Rectangle {
    id: action

    property string label
    property ThemeTokens tokens: Theme

    signal tapped()

    implicitWidth: labelText.implicitWidth + 16
    implicitHeight: 22
    radius: height / 2
    color: Qt.rgba(action.tokens.wAccentText.r, action.tokens.wAccentText.g, action.tokens.wAccentText.b, 0.10)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onReturnPressed: action.tapped()
    Keys.onSpacePressed: action.tapped()

    DsText {
        id: labelText
        anchors.centerIn: parent
        text: action.label
        size: 11.5
        font.weight: Font.DemiBold
        color: action.tokens.wAccentText
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        radius: parent.radius + 1
        color: "transparent"
        border.width: 2
        border.color: FocusHighlight.ring(action.tokens.dark)
        visible: FocusHighlight.showRing(action.activeFocus, FocusHighlight.keyboardMode, true)
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: action.tapped()
    }
}
