import QtQuick
import Brenmoor

// The root app: the router's pages inside the app root (dialogs, toasts and
// the dark-mode reveal above them), on the theme's background.
Item {
    id: app

    property FernwickAppState appState: null

    anchors.fill: parent

    AppRootWithTransition {
        Rectangle {
            anchors.fill: parent
            color: Theme.bgSurface
        }

        PageHost {
            anchors.fill: parent
            model: app.appState ? app.appState.pages : null
            appState: app.appState
            shellComponent: MainScaffold {}
        }
    }
}
