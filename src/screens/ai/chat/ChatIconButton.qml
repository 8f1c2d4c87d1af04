import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A compact icon button of the chat's heads and input bar: a Material glyph,
// a tooltip on hover, and Enter or Space when it has the keyboard focus.
WbActivatable {
    id: button

    property string icon
    property string tip
    property ThemeTokens tokens: Theme
    property real iconSize: 20
    property color tint: button.tokens.textSecondary
    property real box: 36

    semanticLabel: tip
    radius: box / 2
    implicitWidth: box
    implicitHeight: box

    Rectangle {
        width: button.box
        height: button.box
        radius: button.box / 2
        color: hover.hovered ? Qt.rgba(button.tokens.textPrimary.r, button.tokens.textPrimary.g, button.tokens.textPrimary.b, 0.06)
                             : "transparent"

        DsIcon {
            anchors.centerIn: parent
            name: button.icon
            iconSet: "material"
            size: button.iconSize
            color: button.tint
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
    }

    LazyTip {
        tipText: button.tip
        shown: hover.hovered && button.tip !== ""
    }
}
