import QtQuick
import QtQuick.Controls
import Brenmoor

// A page stack with the app's page transition: the incoming page rises by
// 2.2 % of its height while it fades in; the page it covers drifts 6 % of
// its width to the left and dims to 85 %. Pops run the same paths back.
StackView {
    id: stack

    property int transitionDuration: 300

    pushEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "y"; from: stack.height * 0.022; to: 0; duration: stack.transitionDuration; easing: Motion.pageEnter }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.transitionDuration; easing: Motion.pageEnter }
        }
    }
    pushExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: -stack.width * 0.06; duration: stack.transitionDuration; easing: Motion.pageCover }
            NumberAnimation { property: "opacity"; from: 1; to: 0.85; duration: stack.transitionDuration; easing: Motion.pageCover }
        }
    }
    popEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: -stack.width * 0.06; to: 0; duration: stack.transitionDuration; easing: Motion.pageUncover }
            NumberAnimation { property: "opacity"; from: 0.85; to: 1; duration: stack.transitionDuration; easing: Motion.pageUncover }
        }
    }
    popExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "y"; from: 0; to: stack.height * 0.022; duration: stack.transitionDuration; easing: Motion.pageLeave }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.transitionDuration; easing: Motion.pageLeave }
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit
}
