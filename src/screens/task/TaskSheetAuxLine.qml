import QtQuick
import Brenmoor.Task
import Brenmoor.Kit

// A labelled line under a study point ("例", "坑", "记"); hidden when its
// text is empty.
Row {
    id: aux

    property string tag
    property color tagColor
    property string text

    visible: text.length > 0
    spacing: 6

    Rectangle {
        width: 20
        height: 18
        radius: 4
        color: Qt.rgba(aux.tagColor.r, aux.tagColor.g, aux.tagColor.b, 0.14)
        DsText {
            anchors.centerIn: parent
            text: aux.tag
            size: 11
            font.weight: Font.DemiBold
            color: aux.tagColor
        }
    }
    DsText {
        width: aux.width - 26
        text: aux.text
        wrapMode: Text.Wrap
        size: 13
    }
}
