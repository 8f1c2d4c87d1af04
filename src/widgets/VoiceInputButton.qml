import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The microphone button of an input bar. The desktop has no speech
// recognition: the button is drawn muted and a press says so.
Item {
    id: button

    // Would pulse while listening; never runs on the desktop.
    readonly property real pulse: pulseMotion.phase

    implicitWidth: 36
    implicitHeight: 36

    VoiceInputButtonState {
        id: voice
    }

    DecorativeMotion {
        id: pulseMotion
        item: button
        running: voice.listening
        period: voice.pulseDurationMs
    }

    Rectangle {
        anchors.centerIn: parent
        width: 36
        height: 36
        radius: 18
        color: area.containsMouse ? Theme.withOpacity(Theme.textSecondary, 0.12) : "transparent"
        scale: 1 + 0.08 * button.pulse

        DsIcon {
            anchors.centerIn: parent
            name: "mic_none"
            size: 20
            color: Theme.textTertiary
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: voice.press(button)
    }
}
