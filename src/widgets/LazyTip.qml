import QtQuick
import Brenmoor.Kit

// A label as a tooltip over its parent, made the first time `shown` turns
// true and then kept. The tooltip's own file (WindowButtonTip.qml) imports
// Qt Quick Controls, which a page need not load for tooltips nobody asked
// for (see WindowButton, CapsuleChip).
Loader {
    id: tip

    property string tipText
    property bool shown: false
    property int delay: 500

    anchors.fill: parent
    active: false
    asynchronous: true
    source: Qt.resolvedUrl("WindowButtonTip.qml")
    onShownChanged: {
        if (shown)
            active = true
    }
    // The text first: a tooltip already shown keeps the text it had.
    onLoaded: {
        item.text = Qt.binding(() => tip.tipText)
        item.delay = Qt.binding(() => tip.delay)
        item.shown = Qt.binding(() => tip.shown)
    }
}
