import QtQuick
import Brenmoor.Shell
import Brenmoor.Core

// One page: its screen, loaded on demand from the module (or the
// placeholder), with the theme's page transition: it rises by 2.2 % of its
// height while it fades in, and runs the same path back when popped.
Item {
    id: view

    property bool active: true
    property string pageSource
    property var pageProperties: ({})
    property string component
    property BrenmoorAppState appState: null
    property int phase: PageStackModel.Shown
    property bool popped: false
    property int transitionMs: 0

    property real rise: 0
    opacity: 1

    Loader {
        id: loader
        y: view.rise * view.height
        width: view.width
        height: view.height
        onLoaded: {
            if (view.appState)
                view.appState.pageLoaded(view.component)
        }
    }

    Component.onCompleted: {
        if (active && pageSource.length > 0)
            loader.setSource(pageSource, pageProperties)
        if (phase === PageStackModel.Entering && transitionMs > 0)
            enter.start()
    }

    function leaveWhenPopped() {
        if (phase === PageStackModel.Leaving && popped && transitionMs > 0 && !leave.running)
            leave.start()
    }
    // The model's phase, popped flag and length arrive one by one.
    onPhaseChanged: leaveWhenPopped()
    onPoppedChanged: leaveWhenPopped()
    onTransitionMsChanged: leaveWhenPopped()

    ParallelAnimation {
        id: enter
        NumberAnimation { target: view; property: "rise"; from: 0.022; to: 0; duration: view.transitionMs; easing: Motion.pageEnter }
        NumberAnimation { target: view; property: "opacity"; from: 0; to: 1; duration: view.transitionMs; easing: Motion.pageEnter }
    }

    ParallelAnimation {
        id: leave
        NumberAnimation { target: view; property: "rise"; to: 0.022; duration: view.transitionMs; easing: Motion.pageLeave }
        NumberAnimation { target: view; property: "opacity"; to: 0; duration: view.transitionMs; easing: Motion.pageLeave }
    }
}
