import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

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

    // The bottom sheets' layer is made with the first sheet and then kept:
    // the sheet's surface and what it imports are not loaded at start.
    // Sheets are presented from the start (the presenter is attached here).
    Item {
        id: sheets
        anchors.fill: parent
        z: 700

        Component.onCompleted: {
            SheetHost.attachPresenter()
            SheetHost.countChanged.connect(sheets.makeLayer)
            sheets.makeLayer()
        }
        Component.onDestruction: {
            SheetHost.countChanged.disconnect(sheets.makeLayer)
            SheetHost.detachPresenter()
        }

        function makeLayer(): void {
            if (SheetHost.count > 0)
                sheetLayer.active = true
        }

        Loader {
            id: sheetLayer
            objectName: "sheetLayerLoader"
            anchors.fill: parent
            active: false
            // The newest sheet takes the keyboard while one is open.
            focus: SheetHost.count > 0
            source: "qrc:/Brenmoor/Kit/SheetLayer.qml"
        }
    }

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
