import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Notification
import Brenmoor.Core
import Brenmoor.Kit

// An icon button of the notification centre's bar, with its tooltip.
Item {
    id: button

    property string icon
    property string tip
    signal activated()

    implicitWidth: 36
    implicitHeight: 36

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
        color: Theme.textPrimary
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
