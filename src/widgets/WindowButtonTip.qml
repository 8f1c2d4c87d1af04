import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core

// The app's tooltip: a label on a small rounded card of the theme, below
// its parent, by default half a second into a hover. Its own file, loaded
// by LazyTip with the first hover, so a page maps no Qt Quick Controls for
// tooltips nobody asked for.
Item {
    id: tip

    property bool shown: false
    property string text
    property int delay: 500

    ToolTip {
        id: bubble
        objectName: "appTooltip"
        parent: tip
        visible: tip.shown && tip.text.length > 0
        delay: tip.delay
        text: tip.text
        y: tip.height + 6
        x: (tip.width - implicitWidth) / 2
        padding: 0
        topPadding: 5
        bottomPadding: 5
        leftPadding: 9
        rightPadding: 9
        contentItem: Text {
            text: bubble.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textPrimary
        }
        background: Rectangle {
            radius: 6
            color: Theme.cardColor
            border.width: 0.8
            border.color: Theme.cardBorderColor
        }
    }
}
