import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// An iOS-style alert over a dimmed barrier: title, message and one ("好") or
// two ("取消" and the confirm text) buttons. The barrier does nothing.
FocusScope {
    id: view

    required property DialogRequest request
    readonly property bool twoButtons: request.kind === DialogRequest.Confirm
    readonly property color actionBlue: Theme.dark ? "#0A84FF" : "#007AFF"
    readonly property color destructiveRed: Theme.dark ? "#FF453A" : "#FF3B30"
    readonly property color separator: Theme.dark ? "#545458" : "#3C3C43"
    // Side by side when both captions fit in half the width.
    readonly property bool sideBySide: twoButtons
        && cancelText.implicitWidth <= panel.width / 2 - 16
        && confirmText.implicitWidth <= panel.width / 2 - 16

    anchors.fill: parent
    focus: true

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? "#7A000000" : "#33000000"
        MouseArea {
            anchors.fill: parent
            onWheel: function(wheel) { wheel.accepted = true }
        }
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: 270
        height: content.height + buttons.height
        radius: 14
        color: Theme.dark ? "#1E1E1E" : "#F2F2F2"
        clip: true

        MouseArea { anchors.fill: parent }

        Column {
            id: content
            width: parent.width
            topPadding: 19
            bottomPadding: 19
            leftPadding: 16
            rightPadding: 16
            spacing: 4
            DsText {
                width: content.width - 32
                visible: text.length > 0
                text: view.request.title
                size: 17
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.dark ? "#FFFFFF" : "#000000"
            }
            DsText {
                width: content.width - 32
                visible: text.length > 0
                text: view.request.message
                size: 13
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.dark ? "#FFFFFF" : "#000000"
            }
        }

        Item {
            id: buttons
            anchors.top: content.bottom
            width: parent.width
            height: view.twoButtons && !view.sideBySide ? 89 : 44

            Rectangle {
                width: parent.width
                height: 0.5
                color: Theme.withOpacity(view.separator, 0.36)
            }

            // "好" of an alert.
            Item {
                visible: !view.twoButtons
                anchors.fill: parent
                anchors.topMargin: 0.5
                DsText {
                    anchors.centerIn: parent
                    text: "好"
                    size: 17
                    font.weight: Font.DemiBold
                    color: view.actionBlue
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.request.acknowledge()
                }
            }

            Item {
                id: cancelButton
                visible: view.twoButtons
                x: 0
                y: 0.5
                width: view.sideBySide ? parent.width / 2 : parent.width
                height: 44
                DsText {
                    id: cancelText
                    anchors.centerIn: parent
                    text: view.request.cancelText
                    size: 17
                    font.weight: Font.DemiBold
                    color: view.actionBlue
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.request.cancel()
                }
            }

            Rectangle {
                visible: view.twoButtons
                x: view.sideBySide ? parent.width / 2 : 0
                y: view.sideBySide ? 0.5 : 44.5
                width: view.sideBySide ? 1 : parent.width
                height: view.sideBySide ? 44 : 0.5
                color: Theme.withOpacity(view.separator, 0.36)
            }

            Item {
                visible: view.twoButtons
                x: view.sideBySide ? parent.width / 2 + 0.5 : 0
                y: view.sideBySide ? 0.5 : 45
                width: view.sideBySide ? parent.width / 2 - 0.5 : parent.width
                height: 44
                DsText {
                    id: confirmText
                    anchors.centerIn: parent
                    text: view.request.confirmText
                    size: 17
                    color: view.request.isDestructive ? view.destructiveRed : view.actionBlue
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.request.confirm()
                }
            }
        }
    }
}
