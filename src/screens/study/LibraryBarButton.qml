import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Study
import Brenmoor.Core
import Brenmoor.Kit

// An icon button of the goal library's app bar, with its tooltip.
Item {
    id: button

    property string icon
    property string tip
    property color tint: Theme.textPrimary
    signal activated()

    implicitWidth: 36
    implicitHeight: 36
    opacity: enabled ? 1 : 0.4

    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.onPressAction: button.activated()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: hover.hovered ? Theme.inputBg : "transparent"
    }
    DsIcon {
        anchors.centerIn: parent
        name: button.icon
        size: 20
        color: button.tint
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: button.activated()
    }
    LazyTip {
        tipText: button.tip
        shown: hover.hovered && button.tip.length > 0
    }
}
