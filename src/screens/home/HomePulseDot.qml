import QtQuick
import Brenmoor.Home
import Brenmoor.Kit

// A 6-px status dot whose opacity breathes between 1 and 0.45, 2400 ms each
// way, for as long as it is shown. Hidden (the home under another page) it
// rests where it is and takes up the breath again when shown.
Rectangle {
    id: dot

    required property HomeController home

    width: 6
    height: 6
    radius: 3
    opacity: dot.home.pulseOpacity(pulse.value)

    function breathe() {
        if (dot.visible)
            pulse.repeat(true)
        else
            pulse.stop()
    }
    onVisibleChanged: breathe()
    Component.onCompleted: breathe()

    AnimationController {
        id: pulse
        objectName: "homePulse"
        duration: 2400
    }
}
