import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// A quoted message in the buddy chat: a rounded box with a bar at its left
// and the quote's one or two lines.
Item {
    id: block

    property string text
    property bool ownBubble: false
    property real bottomGap: 0

    implicitWidth: quote.implicitWidth + 18
    implicitHeight: visible ? box.height + bottomGap : 0
    height: implicitHeight

    Rectangle {
        id: box
        width: block.width
        height: quote.height + 10
        radius: 6
        clip: true
        color: block.ownBubble ? Theme.withOpacity("white", 0.16)
                                 : (Theme.dark ? Theme.withOpacity("white", 0.07) : "#FFF2F3F5")
        Rectangle {
            width: 2
            height: parent.height
            color: block.ownBubble ? Theme.withOpacity("white", 0.6) : Theme.withOpacity("#FF6B7FD7", 0.55)
        }
        DsText {
            id: quote
            objectName: "quoteText"
            x: 10
            y: 5
            width: box.width - 18
            text: block.text
            size: 12
            lineHeight: 1.35
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: block.ownBubble ? Theme.withOpacity("white", 0.85) : Theme.textSecondary
        }
    }
}
