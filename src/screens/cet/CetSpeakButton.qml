import QtQuick
import Brenmoor.Cet
import Brenmoor.Kit

// A round button that reads `text` aloud; `tapped` runs first on each tap.
// While the speech is fetched it shows a spinner and ignores taps.
SpringPress {
    id: button

    property string text
    signal tapped()
    readonly property bool busy: speaker.busy

    width: 38
    height: 38
    pressedScale: 0.96
    haptic: false
    onTap: speaker.tap()

    SpeakButtonController {
        id: speaker
        text: button.text
        onTapped: button.tapped()
    }

    Rectangle {
        width: 38
        height: 38
        radius: 19
        color: Qt.rgba(1, 1, 1, 0.22)
        DsIcon {
            anchors.centerIn: parent
            visible: !speaker.busy
            name: "volume_up"
            size: 20
            color: "white"
        }
        DsSpinner {
            anchors.centerIn: parent
            visible: speaker.busy
            running: visible
            size: 18
            color: "white"
        }
    }
}
