pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell

// Draws a navigator's layers, bottom to top, as its page stack model holds
// them: the file `shellSource` for the shell's layer, a lazily loaded screen
// for every other page. Layers hidden under a settled page are not drawn.
Item {
    id: host

    property PageStackModel model: null
    property BrenmoorAppState appState: null
    // Draws a shell layer (the root navigator's host is given the main
    // scaffold); given its nested pages and the app state. A file, not a
    // component: the shell and everything it uses are loaded only when a
    // shell layer is first shown, so a start at the sign-in page does not
    // pay for them.
    property url shellSource

    Repeater {
        model: host.model

        delegate: Item {
            id: pageLayer

            required property int index
            required property bool shell
            required property var page
            required property PageStackModel pages
            required property int phase
            required property bool covered
            required property bool popped
            required property int transitionMs
            required property string source
            required property var properties

            width: host.width
            height: host.height
            z: index
            visible: !covered
            enabled: phase !== PageStackModel.Leaving

            Loader {
                id: shellLoader
                anchors.fill: parent
                active: pageLayer.shell && String(host.shellSource).length > 0
                onLoaded: {
                    item.pages = pageLayer.pages
                    item.appState = host.appState
                }
                // Given as the shell is made, so that its first page finds
                // the app state when it loads (and reports its first frame).
                Component.onCompleted: shellLoader.setSource(host.shellSource,
                                                             { pages: pageLayer.pages, appState: host.appState })
            }

            PageView {
                id: view
                anchors.fill: parent
                active: !pageLayer.shell
                pageSource: pageLayer.source
                pageProperties: pageLayer.properties
                component: pageLayer.shell ? "" : String(pageLayer.page.component)
                appState: host.appState
                phase: pageLayer.phase
                popped: pageLayer.popped
                transitionMs: pageLayer.transitionMs
            }
        }
    }
}
