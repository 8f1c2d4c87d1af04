pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Ai
import Brenmoor.Kit

// The explorer's placeholder while the first listing is on its way:
// nothing for 300 ms, then eight skeleton rows.
Item {
    id: skeleton

    objectName: "treeSkeleton"

    WbTreeSkeletonState {
        id: skeletonState
    }

    Column {
        visible: skeletonState.shown
        objectName: "treeSkeletonRows"
        y: 10
        width: parent.width
        spacing: 13
        Repeater {
            model: 8
            delegate: Item {
                id: bar
                required property int index
                width: skeleton.width
                height: 11
                DsSkeleton {
                    x: skeletonState.barIndent(bar.index)
                    width: skeletonState.barWidth(bar.index)
                    height: 11
                }
            }
        }
    }
}
