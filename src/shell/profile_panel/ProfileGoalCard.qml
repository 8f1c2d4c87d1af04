import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// The study goal: a flag, "学习目标" and the goal (or the invitation to set
// one); a tap opens the profile editor, where the goal is changed.
Item {
    id: card

    required property ProfilePanelState panelState

    implicitHeight: Math.max(64, column.implicitHeight + 28)

    Accessible.role: Accessible.Button
    Accessible.name: panelState.hasGoal ? "编辑学习目标" : "设置学习目标"
    Accessible.onPressAction: card.panelState.leaveTo("/profile/edit")

    GlassLite {
        anchors.fill: parent
        radius: 16
        strength: 0.12
    }
    Rectangle {
        id: flagBox
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 12
        color: Theme.withOpacity("#3E9B63", 0.12)
        DsIcon {
            anchors.centerIn: parent
            name: "flag"
            size: 20
            color: "#3E9B63"
        }
    }
    Column {
        id: column
        anchors.left: flagBox.right
        anchors.leftMargin: 12
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        DsText {
            text: "学习目标"
            size: 12
            color: Theme.textSecondary
        }
        DsText {
            objectName: "goalText"
            width: parent.width
            text: card.panelState.hasGoal ? card.panelState.goal : "设置目标，让阿澄更懂你的学习计划"
            size: card.panelState.hasGoal ? 15 : 13
            font.weight: card.panelState.hasGoal ? Font.DemiBold : Font.Normal
            color: card.panelState.hasGoal ? Theme.textStrong : Theme.textTertiary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    DsIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron_right"
        size: 18
        color: Theme.textTertiary
    }
    TapHandler {
        onTapped: card.panelState.leaveTo("/profile/edit")
    }
}
