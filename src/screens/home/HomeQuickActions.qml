pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The four quick actions as chips: left-aligned in a box 436 wide in the
// wide layout, centred in the narrow one.
Item {
    id: actions

    required property HomeController home
    property bool wide: true
    readonly property var entries: actions.home.quickActionsFor(Theme.dark, Theme.accentColor)
    property real chipsWidth: 0

    function measure(): void {
        let total = 0
        for (let i = 0; i < chips.count; ++i) {
            const chip = chips.itemAt(i)
            if (chip)
                total += chip.implicitWidth + (i > 0 ? 8 : 0)
        }
        actions.chipsWidth = total
    }

    width: parent ? parent.width : 0
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        width: actions.wide ? Math.min(436, actions.width) : Math.min(actions.width, actions.chipsWidth)
        x: actions.wide ? 0 : (actions.width - width) / 2
        spacing: 8

        Repeater {
            id: chips
            model: actions.entries
            onItemAdded: actions.measure()

            CapsuleChip {
                required property var modelData
                required property int index
                objectName: "homeQuickAction" + index
                label: modelData.label
                icon: modelData.icon
                onTap: actions.home.openQuickAction(index)
                onImplicitWidthChanged: actions.measure()
            }
        }
    }
}
