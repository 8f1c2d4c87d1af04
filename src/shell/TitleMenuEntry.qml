import QtQuick
import Brenmoor.Shell
import Brenmoor.Kit

// One entry of a title-bar menu: the label filling the row and, when the
// command has one, an 18-px gap and its shortcut text.
Item {
    id: row

    property string label
    property string shortcut
    property bool dark: false

    implicitWidth: labelText.implicitWidth + (shortcutText.visible ? 18 + shortcutText.implicitWidth : 0)
    implicitHeight: Math.max(labelText.implicitHeight, shortcutText.implicitHeight)

    DsText {
        id: labelText
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - (shortcutText.visible ? shortcutText.implicitWidth + 18 : 0)
        text: row.label
        size: 12.5
        color: row.dark ? "#F2EFF1" : "#3F3F43"
        elide: Text.ElideRight
    }
    DsText {
        id: shortcutText
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        visible: row.shortcut.length > 0
        text: row.shortcut
        size: 11
        color: row.dark ? "#9B949A" : "#8A8A8E"
    }
}
