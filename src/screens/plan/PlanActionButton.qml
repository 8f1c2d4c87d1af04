import QtQuick
import Brenmoor.Plan
import Brenmoor.Kit

// One button of the preview's action bar: filled or outlined, with a small
// spinner in place of its label while `busy`.
Rectangle {
    id: button

    property string label
    property color tint: "#6B7FD7"
    property color textColor: tint
    property bool filled: false
    property bool busy: false
    signal activated()

    height: 46
    radius: 12
    color: filled ? tint : "transparent"
    border.width: filled ? 0 : 1
    border.color: tint
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.Button
    Accessible.name: label

    DsText {
        visible: !button.busy
        anchors.centerIn: parent
        text: button.label
        size: 15
        font.weight: button.filled ? Font.DemiBold : Font.Medium
        color: button.textColor
    }
    DsSpinner {
        visible: button.busy
        anchors.centerIn: parent
        size: 18
        color: button.textColor
    }
    TapHandler {
        onTapped: button.activated()
    }
}
