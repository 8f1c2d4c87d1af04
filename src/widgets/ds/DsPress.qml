import QtQuick
import Brenmoor.Kit

// The design system's press wrapper: hands everything to SpringPress.
// While pressed the content shrinks toward `pressedScale`; a completed tap
// gives a selection click (with `haptic`) and then `onTap`. Without an
// `onTap` handler, or with `tappable` off, it does not react to presses.
SpringPress {
    pressedScale: 0.96
    haptic: true
}
