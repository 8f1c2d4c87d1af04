import QtQuick
import Brenmoor

// The root of the app: the app's own content, the window's bottom sheets,
// dialogs, approval dialogs and toasts above it, and the dark-mode reveal on
// top of everything.
Item {
    id: root

    default property alias content: appLayer.data

    anchors.fill: parent

    Item {
        id: appLayer
        anchors.fill: parent
    }

    SheetLayer {}

    DialogLayer {}

    ApprovalDialogLayer {}

    ToastLayer {}

    // Speaks short notices to a screen reader; draws nothing.
    AccessibleAnnouncer {
        id: announcer
        Accessible.role: Accessible.AlertMessage
        Accessible.name: announcer.message
    }

    CircularRevealItem {
        anchors.fill: parent
        z: 1000
    }

    Component.onCompleted: ThemeReveal.root = root
}
