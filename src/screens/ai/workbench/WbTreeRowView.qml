import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// One row of the explorer's list: the folder's root, a file or directory,
// a hint, the divider, a server section or one of its items. The rows that
// act are keyboard-activatable; the root row also offers the switch button
// and, for a user folder, the folder menu on a secondary click.
Item {
    id: row

    required property int index
    required property int kind
    required property real indent
    required property string title
    required property string secondLine
    required property string iconName
    required property bool accentIcon
    required property bool active
    required property bool isDir
    required property bool expanded
    required property bool loading
    required property bool trailingMore
    required property int count
    required property bool folderMenu
    required property string semanticLabel

    property ThemeTokens tokens
    // Search rows show the path below the name.
    property bool searchRow: false

    signal activated(int index)
    signal switchWorkspace()
    signal secondaryClicked(real x, real y)

    readonly property bool isRoot: kind === 0
    readonly property bool isNode: kind === 1
    readonly property bool isHint: kind === 2
    readonly property bool isDivider: kind === 3
    readonly property bool isSection: kind === 4
    readonly property bool isItem: kind === 5
    readonly property bool twoLines: row.secondLine.length > 0 && (row.isNode || row.isItem)

    objectName: "treeRow_" + row.title
    width: ListView.view ? ListView.view.width : 240
    height: isDivider ? 9 : isHint ? 22 : isRoot ? 30 : isSection ? 28 : twoLines ? 38 : 26

    Rectangle {
        visible: row.isDivider
        anchors.verticalCenter: parent.verticalCenter
        x: 8
        width: parent.width - 16
        height: 0.8
        color: row.tokens.wBorder
    }

    DsText {
        visible: row.isHint
        x: row.indent
        width: parent.width - x - 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        size: 11.5
        color: row.tokens.wTextTertiary
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    WbActivatable {
        id: face
        visible: !row.isHint && !row.isDivider
        objectName: "rowFace_" + row.title
        x: 4
        width: parent.width - 8
        height: parent.height
        radius: 6
        semanticLabel: row.semanticLabel
        onActivate: row.activated(row.index)

        Rectangle {
            width: face.width
            height: face.height
            radius: 6
            color: row.isRoot || row.active ? row.tokens.wSelected : (hover.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent")
            Rectangle {
                visible: row.isRoot || row.active
                width: 2
                height: parent.height
                color: row.tokens.wAccentText
            }
            HoverHandler {
                id: hover
            }

            Row {
                x: row.isRoot || row.isSection ? 6 : row.indent - 4
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 6
                spacing: 4

                // The chevron or spinner slot (empty for files).
                Item {
                    width: 14
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    DsSpinner {
                        anchors.centerIn: parent
                        visible: row.loading && (row.isRoot || row.isDir)
                        running: visible
                        size: 11
                        color: row.tokens.wTextTertiary
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: !row.loading && (row.isRoot || row.isSection || (row.isNode && row.isDir))
                        name: row.expanded ? "expand_more" : "chevron_right"
                        iconSet: "material"
                        size: 14
                        color: row.tokens.wTextTertiary
                    }
                }
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.iconName
                    iconSet: "material"
                    size: 15
                    color: row.isSection ? row.tokens.wTextSecondary
                                         : (row.accentIcon ? row.tokens.wAccentText : row.tokens.wTextSecondary)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 14 - 15 - 8 - trailing.width
                    DsText {
                        width: parent.width
                        text: row.title
                        size: 12.5
                        font.weight: row.isRoot ? Font.Bold : Font.Normal
                        color: row.isRoot || row.active || row.isSection ? row.tokens.wText : row.tokens.wTextSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    DsText {
                        visible: row.twoLines
                        width: parent.width
                        text: row.secondLine
                        size: 10.5
                        color: row.tokens.wTextTertiary
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                }
                Item {
                    id: trailing
                    width: row.isRoot ? countText.implicitWidth + 30
                                      : row.isSection ? countText.implicitWidth + 4
                                      : row.trailingMore ? 14 : 0
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    DsText {
                        id: countText
                        visible: row.isRoot || row.isSection
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(row.count)
                        size: 11
                        color: row.tokens.wTextTertiary
                    }
                    DsText {
                        visible: row.trailingMore
                        anchors.verticalCenter: parent.verticalCenter
                        text: "…"
                        size: 11
                        color: row.tokens.wTextTertiary
                    }
                }
            }
        }
    }

    // The root row's folder menu (user folders only).
    MouseArea {
        visible: row.isRoot && row.folderMenu
        anchors.fill: face
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => {
            const at = mapToItem(null, mouse.x, mouse.y)
            row.secondaryClicked(at.x, at.y)
        }
    }

    // The root row's switch button.
    Rectangle {
        id: switchButton
        objectName: "rootSwitch"
        visible: row.isRoot
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 4
        color: switchHover.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        DsIcon {
            anchors.centerIn: parent
            name: "unfold_more"
            iconSet: "material"
            size: 14
            color: row.tokens.wTextSecondary
        }
        HoverHandler {
            id: switchHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: row.switchWorkspace()
        }
        LazyTip {
            tipText: "切换工作区"
            shown: switchHover.hovered
        }
    }
}
