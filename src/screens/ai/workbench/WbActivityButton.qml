import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// One button of the workbench's activity bar: a 36 x 36 target with 2 px
// above and below. Selected: filled, a 2-px accent bar on its left edge and
// the icon in the accent colour; a dot marks something waiting.
WbFocusRing {
    id: button

    required property ThemeTokens tokens
    property string icon
    property string label
    property bool selected: false
    property bool dot: false
    property color iconColor: selected ? tokens.wAccentText : tokens.wTextTertiary
    property real iconSize: 18

    signal tapped()

    radius: 9
    width: 48
    height: 40

    Rectangle {
        id: target
        objectName: "activity_" + button.label
        x: 6
        y: 2
        width: 36
        height: 36
        radius: 9
        color: button.selected ? button.tokens.wSelected
                               : (hover.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent")
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: button.label
        Accessible.checkable: true
        Accessible.checked: button.selected
        Accessible.onPressAction: button.tapped()
        Keys.onReturnPressed: button.tapped()
        Keys.onSpacePressed: button.tapped()

        Rectangle {
            visible: button.selected
            x: 0
            y: 8
            width: 2
            height: 20
            radius: 1
            color: button.tokens.wAccentText
        }
        DsIcon {
            anchors.centerIn: parent
            name: button.icon
            iconSet: "material"
            size: button.iconSize
            color: button.iconColor
        }
        Rectangle {
            visible: button.dot
            x: parent.width - 9 - 4
            y: 9 - 2
            width: 4
            height: 4
            radius: 2
            color: button.tokens.wAccentText
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: button.tapped()
        }
        LazyTip {
            tipText: button.label
            shown: hover.hovered
        }
    }
}
