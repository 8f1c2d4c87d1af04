import QtQuick
import QtQuick.Controls.Basic
import Brenmoor

// The window's own frame: a 38-px title bar (product mark, the workbench's
// menus while it is open, the page title and the window buttons, over a
// drag-to-move area) with the page below. `dark` forces the dark theme on
// the frame and everything in it.
Rectangle {
    id: frame

    property string title
    property bool dark: false
    default property alias content: body.data

    // The theme of the frame: the app's, or the dark one when forced.
    readonly property ThemeTokens tokens: frameTokens

    ThemeTokens {
        id: frameTokens
        dark: frame.dark || Theme.dark
        themeColor: Theme.themeColor
        textScale: Theme.textScale
    }

    color: dark ? "#141315" : tokens.bgSurface
    Behavior on color { ColorAnimation { duration: 200 } }

    component MenuButton: Item {
        id: menuButton

        property string label
        property string menuName
        property var commands: []

        width: labelText.implicitWidth + 16
        height: labelText.implicitHeight + 12
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: label + "菜单"

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: hover.hovered ? frame.tokens.withOpacity(frame.tokens.textPrimary, 0.08) : "transparent"
        }
        DsText {
            id: labelText
            anchors.centerIn: parent
            text: menuButton.label
            size: 11
            color: frame.tokens.textSecondary
        }
        HoverHandler {
            id: hover
        }
        TapHandler {
            onTapped: {
                // The entries are built when the menu opens and kept while
                // it is open.
                popup.entries = menuButton.commands.slice()
                popup.popup(menuButton, 0, menuButton.height)
            }
        }
        ToolTip.visible: hover.hovered && !popup.visible
        ToolTip.delay: 500
        ToolTip.text: label + "菜单"

        Menu {
            id: popup

            property var entries: []

            background: Rectangle {
                implicitWidth: 190
                radius: 8
                color: frame.tokens.cardColor
                border.width: 0.8
                border.color: frame.tokens.cardBorderColor
            }

            Instantiator {
                model: popup.entries
                onObjectAdded: (index, object) => popup.insertItem(index, object)
                onObjectRemoved: (index, object) => popup.removeItem(object)

                delegate: MenuItem {
                    id: entry

                    required property var modelData
                    required property int index

                    implicitHeight: 34
                    implicitWidth: Math.max(190, entryRow.implicitWidth + 24)
                    onTriggered: WorkbenchMenuController.select(menuButton.menuName, index)

                    contentItem: Item {
                        Row {
                            id: entryRow
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            spacing: 0
                            DsText {
                                width: parent.width - (shortcut.visible ? shortcut.implicitWidth + 18 : 0)
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.modelData.label
                                size: 12.5
                                color: frame.tokens.dark ? "#F2EFF1" : "#3F3F43"
                                elide: Text.ElideRight
                            }
                            Item {
                                width: shortcut.visible ? 18 : 0
                                height: 1
                            }
                            DsText {
                                id: shortcut
                                anchors.verticalCenter: parent.verticalCenter
                                visible: String(entry.modelData.shortcut).length > 0
                                text: entry.modelData.shortcut
                                size: 11
                                color: frame.tokens.dark ? "#9B949A" : "#8A8A8E"
                            }
                        }
                    }
                    background: Rectangle {
                        color: entry.highlighted ? frame.tokens.withOpacity(frame.tokens.accentColor, 0.12) : "transparent"
                    }
                }
            }
        }
    }

    // The title bar.
    Rectangle {
        id: bar

        width: parent.width
        height: 38
        color: frame.tokens.dark ? "#1A181B" : frame.tokens.bgSurface

        // The drag-to-move area beneath everything else of the bar.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            property point pressedAt
            property bool moving: false
            onPressed: (mouse) => { pressedAt = Qt.point(mouse.x, mouse.y); moving = false }
            onPositionChanged: (mouse) => {
                if (!moving && pressed && (Math.abs(mouse.x - pressedAt.x) > 3 || Math.abs(mouse.y - pressedAt.y) > 3)) {
                    moving = true
                    WindowControls.startDrag()
                }
            }
            onDoubleClicked: WindowControls.toggleMaximized()
        }

        Row {
            id: lead
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 0

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 6
                color: frame.tokens.withOpacity(frame.tokens.accentColor, 0.16)
                DsIcon {
                    anchors.centerIn: parent
                    name: "auto_awesome"
                    size: 11
                    color: frame.tokens.accentColor
                }
                // Takes its own presses: no drag from here.
                MouseArea { anchors.fill: parent }
            }
            Item { width: 7; height: 1 }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Brenmoor"
                size: 12.5
                font.weight: Font.DemiBold
                color: frame.tokens.textPrimary
                // Takes its own presses: no drag from here.
                MouseArea { anchors.fill: parent }
            }
            Item { width: 12; height: 1 }
            Row {
                id: menus
                anchors.verticalCenter: parent.verticalCenter
                visible: WorkbenchMenuController.attached
                MenuButton { label: "文件"; menuName: "file"; commands: WorkbenchMenuController.fileEntries }
                MenuButton { label: "编辑"; menuName: "edit"; commands: WorkbenchMenuController.editEntries }
                MenuButton { label: "视图"; menuName: "view"; commands: WorkbenchMenuController.viewEntries }
                MenuButton { label: "帮助"; menuName: "help"; commands: WorkbenchMenuController.helpEntries }
            }
            Item { width: 18; height: 1 }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 13
                color: frame.tokens.cardBorderColor
                // Takes its own presses: no drag from here.
                MouseArea { anchors.fill: parent }
            }
            Item { width: 12; height: 1 }
            DsText {
                id: titleText
                anchors.verticalCenter: parent.verticalCenter
                // At most the room left before the 160-px reserve and the
                // window buttons.
                width: Math.max(0, Math.min(implicitWidth, bar.width - 160 - lead.x - x))
                text: frame.title
                size: 11.5
                color: frame.tokens.textTertiary
                elide: Text.ElideRight
                maximumLineCount: 1
                // Takes its own presses: no drag from here.
                MouseArea { anchors.fill: parent }
            }
        }

        WindowButtons {
            anchors.right: parent.right
            tokens: frame.tokens
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.8
            color: frame.tokens.cardBorderColor
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
