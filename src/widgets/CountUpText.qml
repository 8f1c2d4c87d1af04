import QtQuick
import Brenmoor.Kit

// A number that counts up to `value` over 1200 ms when shown, and from the
// number on screen to each new value; drawn as a whole number followed by
// `suffix` in this text's own style.
DsText {
    id: root

    property real value: 0
    property string suffix

    text: counter.text + suffix

    CountUpState {
        id: counter
        value: root.value
    }
}
