import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// One pill of the hero card.
Rectangle {
    id: pill

    property string text

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 10
    radius: height / 2
    color: Theme.dark ? Theme.withOpacity(Theme.accentColor, 0.16) : Qt.rgba(1, 1, 1, 0.16)

    DsText {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.width - 20)
        text: pill.text
        size: 12
        font.weight: Font.Bold
        color: Theme.dark ? Theme.textPrimary : "white"
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
