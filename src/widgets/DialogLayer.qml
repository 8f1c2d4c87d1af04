import QtQuick
import Brenmoor.Kit

// Draws the open dialogs over the whole window, the newest on top.
Item {
    id: dialogLayer

    anchors.fill: parent
    z: 800

    Component.onCompleted: IOSDialog.attachPresenter()
    Component.onDestruction: IOSDialog.detachPresenter()

    Repeater {
        model: IOSDialog

        Loader {
            required property DialogRequest request
            required property int index

            anchors.fill: parent
            z: index
            focus: index === IOSDialog.count - 1
            Component.onCompleted: setSource(request.kind === DialogRequest.ActionSheet
                                             ? "IOSActionSheetView.qml" : "IOSAlertView.qml",
                                             { request: request })
        }
    }
}
