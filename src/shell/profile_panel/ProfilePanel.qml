pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// The signed-in user's profile block. Compact (the drawer): header, goal
// card and the menu in three titled groups. Full (the profile page): header
// with the growth bar, goal card, today's and this week's progress, this
// month's check-ins, the menu sections and the social counts. Every tap
// navigates; taps that leave through the header, the goal card or the menu
// signal `close` first (the drawer shuts itself).
Item {
    id: panel

    property bool compact: true
    readonly property ProfilePanelState panelState: profileState
    // Before an action leaves through the header, goal card or menu.
    signal close()

    implicitHeight: content.implicitHeight + (compact ? 32 : 8)
    height: implicitHeight

    ProfilePanelState {
        id: profileState
        compact: panel.compact
        onCloseRequested: panel.close()
        Component.onCompleted: profileState.start()
    }

    Column {
        id: content
        x: panel.compact ? 16 : 0
        y: panel.compact ? 20 : 0
        width: panel.width - 2 * x
        spacing: panel.compact ? 12 : 14

        ProfileHeader {
            width: parent.width
            panelState: profileState
        }
        ProfileGoalCard {
            width: parent.width
            panelState: profileState
        }
        ProfileStatsRow {
            visible: !panel.compact
            width: parent.width
            panelState: profileState
        }
        ProfileCheckInCard {
            visible: !panel.compact && profileState.checkInShown
            width: parent.width
            panelState: profileState
        }
        Repeater {
            model: profileState.menuSections
            delegate: ProfileMenuCard {
                required property profileMenuSection modelData
                width: content.width
                section: modelData
                compact: panel.compact
                onChosen: route => profileState.leaveTo(route)
            }
        }
        DsText {
            visible: !panel.compact
            topPadding: 4
            text: "社区与成就"
            size: 13
            color: Theme.textSecondary
        }
        ProfileSocialRow {
            visible: !panel.compact
            width: parent.width
            panelState: profileState
        }
    }
}
