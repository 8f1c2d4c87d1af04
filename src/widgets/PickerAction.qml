import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core

// A text action of the date and time pickers ("取消", "确定") drawn in the
// theme's colours, light or dark: `accent` gives the confirming one the
// brand colour; a press or hover lays a faint tint under the label.
Button {
    id: action

    property bool accent: false

    flat: true
    horizontalPadding: 14
    verticalPadding: 8
    contentItem: DsText {
        text: action.text
        size: 14
        font.weight: action.accent ? Font.DemiBold : Font.Normal
        color: action.accent ? Theme.accentColor : Theme.textSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 36
        radius: 8
        color: action.down ? Theme.withOpacity(Theme.textPrimary, 0.12)
                           : action.hovered ? Theme.withOpacity(Theme.textPrimary, 0.06) : "transparent"
    }
}
