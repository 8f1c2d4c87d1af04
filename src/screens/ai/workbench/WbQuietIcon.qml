import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A small borderless icon button of the workbench's bars.
WbFocusRing {
    id: quiet

    required property ThemeTokens tokens
    property string icon
    property string label
    property real iconSize: 15

    signal tapped()

    radius: 6
    width: 26
    height: 26

    Rectangle {
        objectName: "quiet_" + quiet.label
        anchors.fill: parent
        radius: 6
        color: hover.hovered ? quiet.tokens.wSelected : "transparent"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: quiet.label
        Accessible.onPressAction: quiet.tapped()
        Keys.onReturnPressed: quiet.tapped()
        Keys.onSpacePressed: quiet.tapped()
        DsIcon {
            anchors.centerIn: parent
            name: quiet.icon
            iconSet: "material"
            size: quiet.iconSize
            color: quiet.tokens.wTextSecondary
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: quiet.tapped()
        }
        LazyTip {
            tipText: quiet.label
            shown: hover.hovered
        }
    }
}
