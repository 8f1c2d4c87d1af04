pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The command palette: a search field over the filtered commands, grouped,
// with a highlight that the arrows move. It answers the chosen command's id
// or nothing; the workbench runs the command.
FocusScope {
    id: paletteRoot

    required property ThemeTokens tokens

    signal answered(string id)

    z: 110
    focus: true

    CommandPaletteModel {
        id: commands
        onChosen: (id) => paletteRoot.answered(id)
        onDismissed: paletteRoot.answered("")
    }

    Component.onCompleted: field.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        TapHandler {
            onTapped: commands.dismiss()
        }
    }

    Rectangle {
        id: box
        objectName: "commandPalette"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(520, paletteRoot.width - 48)
        height: Math.min(420, paletteRoot.height - 160, 46 + 1 + listArea.wanted)
        radius: 16
        color: paletteRoot.tokens.wRaised
        border.width: 0.8
        border.color: paletteRoot.tokens.wBorder
        clip: true
        // Presses inside the box do not reach the barrier.
        MouseArea {
            anchors.fill: parent
        }

        Item {
            id: searchRow
            width: parent.width
            height: 46
            DsIcon {
                id: searchIcon
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                iconSet: "material"
                size: 16
                color: paletteRoot.tokens.wTextTertiary
            }
            TextField {
                id: field
                objectName: "paletteField"
                anchors.left: searchIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                background: null
                font.pixelSize: 14
                color: paletteRoot.tokens.wText
                placeholderText: "搜索命令…"
                placeholderTextColor: paletteRoot.tokens.wTextTertiary
                onTextChanged: commands.query = text
                onAccepted: commands.submitHighlighted()
                Keys.onPressed: (event) => {
                    if (event.isAutoRepeat)
                        return
                    if (commands.handleKey(event.key, field.inputMethodComposing))
                        event.accepted = true
                }
            }
        }
        Rectangle {
            id: hairline
            anchors.top: searchRow.bottom
            width: parent.width
            height: 0.8
            color: paletteRoot.tokens.wBorder
        }
        Item {
            id: listArea
            // The height the content would like: the band of the no-match
            // text, or every row with its group header.
            readonly property real wanted: commands.count === 0 ? 28 * 2 + 18 : list.contentHeight + 12
            anchors.top: hairline.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            DsText {
                visible: commands.count === 0
                anchors.centerIn: parent
                text: "没有匹配命令"
                size: 13
                color: paletteRoot.tokens.wTextTertiary
            }
            ListView {
                id: list
                objectName: "paletteList"
                visible: commands.count > 0
                anchors.fill: parent
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: commands
                currentIndex: commands.highlighted
                highlightFollowsCurrentItem: false
                delegate: Column {
                    id: entry
                    required property int index
                    required property string label
                    required property string group
                    required property string shortcut
                    required property string iconName
                    required property bool groupHeader
                    required property bool highlighted
                    width: ListView.view.width

                    Item {
                        visible: entry.groupHeader
                        width: parent.width
                        height: visible ? 26 : 0
                        DsText {
                            x: 16
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 4
                            text: entry.group.toUpperCase()
                            size: 11
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.2
                            color: paletteRoot.tokens.wTextTertiary
                        }
                    }
                    Rectangle {
                        objectName: "paletteEntry_" + entry.label
                        x: 6
                        width: parent.width - 12
                        height: 40
                        radius: 8
                        color: entry.highlighted ? Qt.rgba(paletteRoot.tokens.wAccentText.r, paletteRoot.tokens.wAccentText.g,
                                                           paletteRoot.tokens.wAccentText.b, 26 / 255)
                                                 : "transparent"
                        DsIcon {
                            id: entryIcon
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: entry.iconName
                            iconSet: "material"
                            size: 16
                            color: entry.highlighted ? paletteRoot.tokens.wAccentText : paletteRoot.tokens.wTextSecondary
                        }
                        DsText {
                            anchors.left: entryIcon.right
                            anchors.leftMargin: 10
                            anchors.right: shortcutText.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.label
                            size: 13
                            color: paletteRoot.tokens.wText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        DsText {
                            id: shortcutText
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.shortcut
                            size: 11
                            font.family: "monospace"
                            color: paletteRoot.tokens.wTextTertiary
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onPressed: commands.highlight(entry.index)
                            onClicked: commands.choose(entry.index)
                        }
                    }
                }
            }
        }
    }
}
