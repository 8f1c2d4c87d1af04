import QtQuick
import Brenmoor.Home
import Brenmoor.Kit

// A 6-px status dot whose opacity breathes between 1 and 0.45, 2400 ms each
// way, for as long as it is shown, on the decorative clock's slow tick. Hidden
// (the home under another page) or in an inactive window it rests where it
// is and takes up the breath again when shown.
Rectangle {
    id: dot

    required property HomeController home

    width: 6
    height: 6
    radius: 3
    opacity: dot.home.pulseOpacity(pulse.sweep(pulse.time, 2400))

    DecorativeMotion {
        id: pulse
        objectName: "homePulse"
        item: dot
        slow: true
    }
}
