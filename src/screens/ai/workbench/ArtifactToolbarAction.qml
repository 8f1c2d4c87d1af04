import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// An icon button of the artifact pane's toolbar, preview header and output
// header: 29 × 29 (24 × 24 when small), its label as tooltip and accessible
// name; drawn dimmed and not pressable while disabled.
WbFocusRing {
    id: action

    required property ThemeTokens tokens
    property string icon
    property string label
    property bool accent: false
    property bool small: false

    signal tapped()

    radius: 7
    width: small ? 24 : 29
    height: small ? 24 : 29

    Rectangle {
        objectName: "action_" + action.label
        anchors.fill: parent
        radius: 7
        color: hover.hovered && action.enabled ? action.tokens.wSelected : "transparent"
        activeFocusOnTab: action.enabled
        Accessible.role: Accessible.Button
        Accessible.name: action.label
        Accessible.onPressAction: if (action.enabled) action.tapped()
        Keys.onReturnPressed: if (action.enabled) action.tapped()
        Keys.onSpacePressed: if (action.enabled) action.tapped()
        DsIcon {
            anchors.centerIn: parent
            name: action.icon
            iconSet: "material"
            size: action.small ? 13 : 16
            color: !action.enabled ? action.tokens.wTextDisabled
                 : action.accent ? action.tokens.wAccentText : action.tokens.wTextSecondary
        }
        HoverHandler {
            id: hover
            cursorShape: action.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
        TapHandler {
            enabled: action.enabled
            onTapped: action.tapped()
        }
        LazyTip {
            tipText: action.label
            shown: hover.hovered
        }
    }
}
