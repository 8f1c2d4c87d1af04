import QtQuick
import Brenmoor

// Draws the open dialogs over the whole window, the newest on top.
Item {
    id: layer

    anchors.fill: parent
    z: 800

    Component.onCompleted: IOSDialog.attachPresenter()
    Component.onDestruction: IOSDialog.detachPresenter()

    Repeater {
        model: IOSDialog

        Loader {
            id: entry

            required property DialogRequest request
            required property int index

            anchors.fill: parent
            z: index
            focus: index === IOSDialog.count - 1
            sourceComponent: request.kind === DialogRequest.ActionSheet ? sheet : alert

            Component {
                id: alert
                IOSAlertView { request: entry.request }
            }
            Component {
                id: sheet
                IOSActionSheetView { request: entry.request }
            }
        }
    }
}
