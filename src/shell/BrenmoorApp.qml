import QtQuick
import Brenmoor.Shell
import Brenmoor.Core

// The root app: the router's pages inside the app root (dialogs, toasts and
// the dark-mode reveal above them), on the theme's background.
Item {
    id: app

    property BrenmoorAppState appState: null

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
            shellSource: Qt.resolvedUrl("MainScaffold.qml")
        }

        // Pages outside the shell have no title bar of their own: the
        // window buttons stay at the top right over them.
        // Over a page drawn on black (the video player) they take the dark
        // theme's light icons, whatever the app's own theme.
        ThemeTokens {
            id: onBlack
            dark: true
            themeColor: Theme.themeColor
            textScale: Theme.textScale
        }
        WindowButtons {
            objectName: "pageWindowButtons"
            anchors.right: parent.right
            tokens: app.appState !== null && app.appState.pages.topIsDark ? onBlack : Theme
            visible: app.appState !== null && app.appState.pages.count > 0 && !app.appState.pages.topIsShell
        }

        // The update checker's dialogs, once for the window: made when the
        // checker first has one to show, then kept.
        Loader {
            objectName: "updateDialogLoader"
            anchors.fill: parent
            z: 790
            readonly property bool needed: VersionCheckService.offerShown || VersionCheckService.invalidLinkShown
                                           || VersionCheckService.download !== null
            active: false
            source: "UpdateDialogLayer.qml"
            onNeededChanged: {
                if (needed)
                    active = true
            }
            Component.onCompleted: active = needed
        }

        // A change of theme fades in over 200 ms from a picture of the old.
        ThemeFadeItem {
            id: fade
            anchors.fill: parent
            appState: app.appState
            visible: opacity > 0
            opacity: 0
            onFadeStarted: fading.restart()

            NumberAnimation {
                id: fading
                target: fade
                property: "opacity"
                from: 1
                to: 0
                duration: 200
                onFinished: {
                    if (app.appState)
                        app.appState.themeFadeFinished()
                }
            }
        }

    }

    Component.onCompleted: {
        if (app.appState)
            app.appState.root = app
    }
}
