import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// A glass card; with a title, the title in bold above the content.
Item {
    id: card

    property string title
    property string trailing
    property real padding: 18
    default property alias body: inner.data

    width: parent ? parent.width : 0
    height: inner.height + 2 * padding

    GlassLite {
        anchors.fill: parent
        radius: 18
    }

    Column {
        id: inner
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 12

        Item {
            width: parent.width
            height: titleText.height
            visible: card.title !== ""

            DsText {
                id: titleText
                text: card.title
                size: 15
                font.weight: Font.Bold
            }
            DsText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.trailing !== ""
                text: card.trailing
                size: 12
                color: Theme.textSecondary
            }
        }
    }
}
