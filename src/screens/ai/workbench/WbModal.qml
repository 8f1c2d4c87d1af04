import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A modal box of the workbench over a dimmed barrier: a title (16 pt), the
// content and, below it, the buttons. Esc or a tap on the barrier
// dismisses it.
FocusScope {
    id: modal

    required property ThemeTokens tokens
    property string title
    property real boxWidth: 420
    property real barrierOpacity: 0.45
    default property alias content: body.data

    signal dismissed()

    z: 100
    focus: true

    Keys.onEscapePressed: modal.dismissed()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, modal.barrierOpacity)
        // A MouseArea, not a TapHandler: it takes the press, so nothing
        // beneath the barrier sees it.
        MouseArea {
            objectName: "modalBarrier"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
            onClicked: mouse => {
                if (mouse.button === Qt.LeftButton)
                    modal.dismissed()
            }
        }
    }

    Rectangle {
        objectName: "modalBox"
        anchors.centerIn: parent
        width: Math.min(modal.boxWidth, modal.width - 48)
        height: box.implicitHeight + 40
        radius: 14
        color: modal.tokens.wRaised
        border.width: 0.8
        border.color: modal.tokens.wBorder
        // Presses inside the box do not reach the barrier.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: box
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 14
            DsText {
                visible: modal.title.length > 0
                width: parent.width
                text: modal.title
                size: 16
                font.weight: Font.DemiBold
                color: modal.tokens.wText
            }
            Column {
                id: body
                width: parent.width
                spacing: 10
            }
        }
    }
}
