import QtQuick
import Brenmoor

// A 6-px status dot whose opacity breathes between 1 and 0.45, 2400 ms each
// way, for as long as it is shown.
Rectangle {
    id: dot

    required property HomeController home

    width: 6
    height: 6
    radius: 3
    opacity: dot.home.pulseOpacity(pulse.value)

    AnimationController {
        id: pulse
        duration: 2400
        Component.onCompleted: pulse.repeat(true)
    }
}
