import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// One of the window's own buttons (minimise, maximise, close): flat,
// 32 x 38, its hover colour behind a 15-px icon, its label as tooltip.
Item {
    id: windowButton

    property ThemeTokens tokens: Theme
    property string icon
    property string label
    property color hoverColor: tokens.surfaceElevated
    signal pressed()

    objectName: "windowButton_" + icon
    width: 32
    height: 38

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: windowButton.pressed()

    Rectangle {
        anchors.fill: parent
        color: hover.hovered ? windowButton.hoverColor : "transparent"
    }
    DsIcon {
        anchors.centerIn: parent
        name: windowButton.icon
        size: 15
        color: windowButton.tokens.textSecondary
    }
    HoverHandler {
        id: hover
    }
    // Takes its own presses: a press here never reaches the title bar's
    // drag area, so dragging from a button does not move the window and a
    // double-click is two clicks of the button, nothing more.
    MouseArea {
        objectName: "windowButtonArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: windowButton.pressed()
    }
    // Made with the first hover: the sign-in page, which shows only these
    // buttons' tooltips, loads no Qt Quick Controls before that.
    LazyTip {
        tipText: windowButton.label
        shown: hover.hovered
    }
}
