import QtQuick
import Brenmoor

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

    Loader {
        objectName: "approvalDialogLoader"
        anchors.fill: parent
        active: presenter.showing
        focus: true
        sourceComponent: WorkbenchApprovalDialog {
            request: presenter.request
            countdown: presenter.countdown
            waitingCount: presenter.waitingCount
            onCopyRequested: presenter.copyTarget()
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
