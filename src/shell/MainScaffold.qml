pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// The page of the shell route: the window frame with its title bar, the
// sidebar, the current page limited in width by route, and the profile
// drawer over them. On a route with a workbench screen ("/acheng") that
// screen fills the window below the title bar instead. The state (MainScaffoldState) decides; this draws.
Item {
    id: scaffold

    property PageStackModel pages: null
    property BrenmoorAppState appState: null

    MainScaffoldState {
        id: shellState
        path: scaffold.pages ? scaffold.pages.topPath : ""
        windowWidth: scaffold.width
        // Each opening from fully closed shows the panel from its top.
        onScrollResetsChanged: panelList.contentY = 0
    }

    Component.onCompleted: {
        Qt.callLater(shellState.firstFrameDrawn)
        scaffold.watchFirstFrame()
    }

    // True once the window has shown a frame of the shell. The drawer's
    // profile is made then (or as the drawer first opens, if that comes
    // first): hidden at start, it need not hold up the first frame.
    property bool firstFrameShown: false

    // Latched by the window's first swapped frame. Swaps are signalled from
    // the render thread: connected to this object's method, the call queues
    // to this thread, and the connection goes with the object.
    property var watched: null // the window whose frame is awaited
    Window.onWindowChanged: scaffold.watchFirstFrame()
    function watchFirstFrame(): void {
        const shownIn = scaffold.Window.window
        if (scaffold.firstFrameShown || !shownIn || scaffold.watched === shownIn)
            return
        if (scaffold.watched)
            scaffold.watched.frameSwapped.disconnect(firstFrame.forward)
        scaffold.watched = shownIn
        shownIn.frameSwapped.connect(firstFrame.forward)
    }
    AnimationController {
        id: firstFrame
        duration: 0
        onFinished: {
            if (scaffold.watched)
                scaffold.watched.frameSwapped.disconnect(firstFrame.forward)
            scaffold.watched = null
            scaffold.firstFrameShown = true
        }
    }

    // Horizontal drags move the drawer. Put on the panel itself (not on an
    // item beside its list) it also sees presses that the profile list's
    // items take, and takes the drag over from them once it is horizontal.
    component DrawerDragHandler: DragHandler {
        id: handler

        property real lastX: 0

        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onActiveChanged: {
            if (active)
                handler.lastX = 0
            else
                shellState.dragEnd(centroid.velocity.x)
        }
        onTranslationChanged: {
            if (!active)
                return
            const x = translation.x
            shellState.dragUpdate(x - handler.lastX)
            handler.lastX = x
        }
    }

    DesktopWindowFrame {
        anchors.fill: parent
        title: shellState.title
        dark: shellState.dark

        // The route's workbench screen, named by the route table; its
        // re-entry counter follows the scaffold's.
        Loader {
            id: workbenchLoader
            anchors.fill: parent
            active: shellState.workbench
            source: shellState.workbenchSource
            onLoaded: workbenchLoader.item["reentryCounter"] = Qt.binding(() => shellState.reentryCounter)
        }

        Item {
            id: desktop

            anchors.fill: parent
            visible: !shellState.workbench

            // The page background: the user's picture, or the soft halos.
            HaloBackground {
                id: background
                anchors.fill: parent
                backgroundUrl: shellState.backgroundUrl
                variant: 0
            }

            Row {
                anchors.fill: parent
                // Nothing under the drawer and its scrim takes input while
                // they show: Qt Quick still offers a press that an item above
                // took (in a list, say) to the pointer handlers below it.
                enabled: shellState.drawerValue <= 0.001

                DesktopSidebar {
                    backdrop: background
                    width: shellState.sidebarWidth
                    height: parent.height
                    selectedIndex: shellState.selectedIndex
                    onNavigate: (path) => shellState.sidebarNavigate(path)
                    onCompose: shellState.compose()
                    onToggleDrawer: shellState.toggleDrawer()
                }

                Item {
                    id: contentArea
                    width: parent.width - shellState.sidebarWidth
                    height: parent.height
                    clip: true
                    scale: 1 - 0.03 * shellState.drawerValue

                    PageHost {
                        id: shellPage
                        objectName: "shellPage"
                        x: (contentArea.width - width) / 2
                        width: shellState.pageWidth
                        height: parent.height
                        model: shellState.workbench ? null : scaffold.pages
                        appState: scaffold.appState
                    }

                    // Toasts of the shell's pages: in the top-right corner
                    // of the page column, not of the window.
                    ToastLayer {
                        objectName: "shellToasts"
                        anchors.fill: shellPage
                    }
                }
            }

            // The scrim over sidebar and content while the drawer shows.
            Rectangle {
                anchors.fill: parent
                visible: shellState.drawerValue > 0.001
                color: Theme.dark ? Qt.rgba(0, 0, 0, 0.3 * shellState.drawerValue)
                                  : Qt.rgba(0x47 / 255, 0x47 / 255, 0x4A / 255, 0.16 * shellState.drawerValue)

                DrawerDragHandler {
                    objectName: "scrimDrag"
                }
                TapHandler {
                    onTapped: shellState.toggleDrawer()
                }
            }

            // The profile drawer, sliding in from the left.
            Item {
                id: drawer
                objectName: "drawer"

                x: (shellState.drawerValue - 1) * shellState.drawerWidth
                width: shellState.drawerWidth
                height: parent.height
                visible: shellState.drawerValue > 0.001

                // Every press inside the panel that its controls leave stops
                // here, not on the scrim below. The panel's drag handler, above
                // it, still takes a horizontal drag over.
                MouseArea {
                    objectName: "drawerPressGuard"
                    anchors.fill: panel
                    acceptedButtons: Qt.AllButtons
                    hoverEnabled: true
                    onWheel: wheel => wheel.accepted = true
                }

                DsShadow {
                    anchors.fill: panel
                    anchors.margins: -extent
                    radius: 28
                    visible: !Theme.dark
                    shadows: shellState.drawerShadows
                }

                Rectangle {
                    id: panel
                    anchors.fill: parent
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6
                    radius: 28
                    color: Theme.dark ? "#353136" : "#F9F7F4"

                    // Square left corners.
                    Rectangle {
                        width: 28
                        height: parent.height
                        color: panel.color
                    }

                    DrawerDragHandler {
                        objectName: "panelDrag"
                    }

                    Flickable {
                        id: panelList
                        objectName: "drawerList"
                        anchors.top: parent.top
                        anchors.bottom: logout.top
                        width: parent.width
                        clip: true
                        // Vertical only: horizontal drags belong to the drawer.
                        flickableDirection: Flickable.VerticalFlick
                        contentHeight: profile.height
                        boundsBehavior: Flickable.DragAndOvershootBounds
                        opacity: shellState.drawerEntrance
                        x: -10 * (1 - shellState.drawerEntrance)

                        Column {
                            id: profile
                            width: panelList.width

                            Repeater {
                                model: scaffold.firstFrameShown || shellState.drawerValue > 0 ? 1 : 0
                                delegate: ProfilePanel {
                                    width: panelList.width
                                    compact: true
                                    onClose: shellState.closeDrawer()
                                }
                            }
                        }
                    }


                    // 退出登录
                    Item {
                        id: logout
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.leftMargin: 20
                        anchors.rightMargin: 20
                        anchors.bottomMargin: 8
                        height: 4 + 13 + logoutRow.height + 13

                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.withOpacity(Theme.dividerColor, 0.55)
                        }

                        Row {
                            id: logoutRow
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 4 + 13
                            spacing: 8
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "logout"
                                size: 16
                                color: Theme.textSecondary
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "退出登录"
                                size: 13
                                font.weight: Font.Medium
                                color: Theme.textSecondary
                            }
                        }

                        TapHandler {
                            onTapped: shellState.signOut()
                        }
                    }
                }
            }
        }
    }
}
