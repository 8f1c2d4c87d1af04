import QtQuick
import QtQuick.Controls.Basic

// A label as a tooltip, by default half a second into a hover. Its own
// file, loaded by LazyTip with the first hover, so a page maps no Qt Quick
// Controls for tooltips nobody asked for.
Item {
    id: tip

    property bool shown: false
    property string text
    property int delay: 500

    ToolTip.visible: tip.shown
    ToolTip.delay: tip.delay
    ToolTip.text: tip.text
}
