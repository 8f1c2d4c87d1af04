import QtQuick
import Brenmoor.Shell

// The window's approval dialogs: the presenter the approval queue shows its
// requests through, and the dialog of the shown request over everything
// but the toasts. Placed once in the app's root. While a dialog is open it
// holds the keyboard; the item that had it before gets it back afterwards.
FocusScope {
    id: layer

    // The item that had the keyboard before the dialog opened.
    property Item returnFocusTo: null

    anchors.fill: parent
    z: 850
    visible: presenter.showing

    ApprovalDialogPresenter {
        id: presenter
    }

    // The dialog is named by its file, not by its type: its file imports
    // Qt Quick Controls, which are then loaded with the first request
    // rather than with the app's first page.
    Loader {
        objectName: "approvalDialogLoader"
        anchors.fill: parent
        active: presenter.showing
        focus: true
        source: "WorkbenchApprovalDialog.qml"
        onLoaded: {
            item.request = Qt.binding(() => presenter.request)
            item.countdown = Qt.binding(() => presenter.countdown)
            item.waitingCount = Qt.binding(() => presenter.waitingCount)
            item.copyRequested.connect(presenter.copyTarget)
        }
    }

    onVisibleChanged: {
        if (visible) {
            layer.returnFocusTo = Window.activeFocusItem
            layer.forceActiveFocus()
        } else {
            const previous = layer.returnFocusTo
            layer.returnFocusTo = null
            if (previous && previous.visible)
                previous.forceActiveFocus()
        }
    }
}
