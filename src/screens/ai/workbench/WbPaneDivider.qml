import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A 6-px strip over a column border. It takes every pointer event over its
// area; while enabled a horizontal drag resizes (each update hands its
// distance on), a double click resets, and a 1-px line shows while hovered
// or dragged.
Item {
    id: divider

    required property ThemeTokens tokens
    property string tooltip
    property bool active: true

    signal dragged(real dx)
    signal dragEnded()
    signal reset()

    width: 6

    property bool hovered: false
    property bool dragging: false

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        height: parent.height
        width: divider.active && (divider.hovered || divider.dragging) ? 1 : 0
        color: divider.tokens.wBorderStrong
        Behavior on width {
            NumberAnimation { duration: 120 }
        }
    }

    MouseArea {
        id: area
        objectName: "dividerArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        preventStealing: true
        cursorShape: divider.active ? Qt.SplitHCursor : Qt.ArrowCursor
        property real lastX: 0
        onEntered: {
            if (divider.active)
                divider.hovered = true
        }
        onExited: divider.hovered = false
        onPressed: (mouse) => {
            area.lastX = mouse.x
        }
        onPositionChanged: (mouse) => {
            if (!divider.active || !area.pressed)
                return
            if (!divider.dragging)
                divider.dragging = true
            const dx = mouse.x - area.lastX
            // The strip moves with the border under the pointer: keep the
            // press point in the strip's own coordinates.
            divider.dragged(dx)
        }
        onReleased: {
            if (!divider.dragging)
                return
            divider.dragging = false
            divider.dragEnded()
        }
        onCanceled: divider.dragging = false
        onDoubleClicked: {
            if (divider.active)
                divider.reset()
        }
    }

    LazyTip {
        tipText: divider.active ? divider.tooltip : ""
        shown: divider.active && divider.hovered && !divider.dragging
        delay: 600
    }
}
