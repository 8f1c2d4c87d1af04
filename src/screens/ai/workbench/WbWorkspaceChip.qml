import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The explorer header's folder button: the active folder's name and path;
// a tap opens the workspace picker.
WbActivatable {
    id: chip

    required property ThemeTokens tokens
    property string name
    property string path

    signal tapped()

    objectName: "workspaceChip"
    height: 36
    radius: 8
    semanticLabel: "切换工作区"
    onActivate: chip.tapped()

    Rectangle {
        width: chip.width
        height: chip.height
        radius: 8
        color: chip.tokens.wSelected
        border.width: 1
        border.color: chip.tokens.wBorderStrong
        DsIcon {
            id: folderIcon
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "folder"
            iconSet: "material"
            size: 16
            color: chip.tokens.wAccentText
        }
        Column {
            anchors.left: folderIcon.right
            anchors.leftMargin: 6
            anchors.right: chevron.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            DsText {
                width: parent.width
                text: chip.name
                textFormat: Text.PlainText
                size: 12.5
                font.weight: Font.Bold
                color: chip.tokens.wText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DsText {
                visible: chip.path.length > 0
                width: parent.width
                text: chip.path
                textFormat: Text.PlainText
                size: 10
                color: chip.tokens.wTextTertiary
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }
        DsIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            name: "expand_more"
            iconSet: "material"
            size: 14
            color: chip.tokens.wTextSecondary
        }
        HoverHandler {
            id: hover
        }
        LazyTip {
            tipText: "切换工作区"
            shown: hover.hovered
        }
    }
}
