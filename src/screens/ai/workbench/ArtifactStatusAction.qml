import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The pill button at the right end of the artifact pane's status line; its
// label is also its tooltip.
Rectangle {
    id: action

    required property ThemeTokens tokens
    property string label

    signal tapped()

    objectName: "statusAction_" + label
    width: caption.implicitWidth + 16
    height: 20
    radius: 10
    color: hover.hovered && action.enabled ? action.tokens.wSelected : action.tokens.wInset
    opacity: action.enabled ? 1 : 0.55
    Accessible.role: Accessible.Button
    Accessible.name: action.label
    Accessible.onPressAction: if (action.enabled) action.tapped()

    DsText {
        id: caption
        anchors.centerIn: parent
        text: action.label
        size: 11
        color: action.tokens.wTextSecondary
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
