import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A button face that a click, Enter or Space activates; it draws nothing of
// its own but the keyboard focus ring. Disabled, it ignores all three,
// shows the arrow cursor and stays in the accessibility tree as a disabled
// button.
Item {
    id: root

    default property alias content: holder.data
    property string semanticLabel
    property real radius: 10

    signal activate()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: root.semanticLabel
    Accessible.focusable: true
    Accessible.onPressAction: {
        if (root.enabled)
            root.activate()
    }

    Keys.onPressed: (event) => {
        if (root.enabled && FocusHighlight.activates(event.key, event.modifiers)) {
            event.accepted = true
            root.activate()
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (root.enabled)
                root.activate()
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        radius: root.radius
        color: "transparent"
        border.width: 2
        border.color: FocusHighlight.ring(Theme.dark)
        visible: FocusHighlight.showRing(root.activeFocus, FocusHighlight.keyboardMode, root.enabled)
    }
}
