import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// Heading row of the exam-English home: icon, title and an optional
// right-aligned subtitle.
Item {
    id: header

    property string icon
    property string title
    property string subtitle

    implicitWidth: 320
    implicitHeight: Math.max(titleText.implicitHeight, 16)

    DsIcon {
        id: glyph
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        name: header.icon
        size: 16
        color: Theme.accentColor
    }
    DsText {
        id: titleText
        anchors.left: glyph.right
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        size: 20
        font.weight: Font.Bold
        font.letterSpacing: -0.4
        color: Theme.textPrimary
    }
    DsText {
        anchors.left: titleText.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: header.subtitle.length > 0
        text: header.subtitle
        size: 12
        color: Theme.textSecondary
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
