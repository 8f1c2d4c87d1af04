import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A panel that slides in over the chat from the left (against the
// activity bar) or from the right edge, over a scrim that leaves the
// activity bar uncovered. A tap on the scrim dismisses it; once open its
// content takes the keyboard focus.
Item {
    id: overlay

    required property ThemeTokens tokens
    property bool open: false
    // False while the layout mode has no such panel: the panel is kept but
    // hidden, and stands open or closed at once when the mode brings it
    // back.
    property bool active: true
    property bool fromRight: false
    property real panelWidth: 248
    default property alias content: panelContent.data
    // Something is drawn: open, or still on its way out. The workbench makes
    // the panel's content only while this holds.
    readonly property bool shown: motion.shown

    signal dismissed()

    WbSlideOverlayState {
        id: motion
        open: overlay.open
        active: overlay.active
        fromRight: overlay.fromRight
        onOpenChanged: {
            if (motion.open && motion.active)
                Qt.callLater(overlay.takeFocus)
        }
    }

    function takeFocus(): void {
        if (motion.open && motion.active)
            focusScope.forceActiveFocus()
    }

    visible: overlay.shown

    Rectangle {
        id: scrim
        objectName: "overlayScrim"
        x: 48
        width: Math.max(0, overlay.width - 48)
        height: overlay.height
        color: Qt.rgba(0, 0, 0, 0.32 * motion.progress)
        // A MouseArea, not a TapHandler: it takes the press, so nothing
        // beneath the scrim sees it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
            onClicked: mouse => {
                if (mouse.button === Qt.LeftButton)
                    overlay.dismissed()
            }
        }
    }

    // A closed panel keeps no shadow: it still moves and resizes with the
    // window, and each new size would blur a shadow as tall as the window
    // again.
    DsShadow {
        id: shadow
        x: panel.x - shadow.extent
        y: panel.y - shadow.extent
        width: overlay.shown ? panel.width + 2 * shadow.extent : 0
        height: overlay.shown ? panel.height + 2 * shadow.extent : 0
        radius: 0
        shadows: motion.shadows
    }

    Rectangle {
        id: panel
        objectName: overlay.fromRight ? "rightSlideOver" : "filesSlideOver"
        // Hidden, it follows no width (the window dragged wider moves nothing).
        x: overlay.shown ? motion.panelX(motion.progress, overlay.panelWidth, overlay.width) : 0
        width: overlay.panelWidth
        height: overlay.height
        color: overlay.tokens.wPanel

        FocusScope {
            id: focusScope
            anchors.fill: parent
            Item {
                id: panelContent
                anchors.fill: parent
            }
        }
        // Taps on the panel stay there.
        TapHandler {}
    }
}
