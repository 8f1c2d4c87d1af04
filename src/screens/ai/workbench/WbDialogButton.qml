import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A button of the workbench's dialogs: filled in the accent colour or a
// plain text button.
WbActivatable {
    id: button

    required property ThemeTokens tokens
    property string label
    property bool filled: false

    objectName: "dialogButton_" + label
    width: caption.implicitWidth + 28
    height: 32
    radius: 8
    semanticLabel: label

    Rectangle {
        width: button.width
        height: button.height
        radius: 8
        color: button.filled ? button.tokens.wAccentText : (hover.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent")
        opacity: button.enabled ? 1 : 0.5
        DsText {
            id: caption
            anchors.centerIn: parent
            text: button.label
            size: 13
            font.weight: button.filled ? Font.DemiBold : Font.Normal
            color: button.filled ? "#FFFFFF" : button.tokens.wTextSecondary
        }
        HoverHandler {
            id: hover
        }
    }
}
