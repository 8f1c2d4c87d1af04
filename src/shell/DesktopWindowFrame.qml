pragma ComponentBehavior: Bound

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
        objectName: "menu_" + menuName

        property string label
        property string menuName
        property var commands: []
        // The commands as they were when the menu opened.
        property WorkbenchMenuSnapshot opened: null

        // The entries are built when the menu opens and kept while it is
        // open: a choice runs the command of the list it opened with.
        function open() {
            while (popup.count > 0) {
                const old = popup.takeItem(0)
                if (old)
                    old.destroy()
            }
            menuButton.opened = WorkbenchMenuController.capture(menuButton.menuName)
            const entries = menuButton.opened.entries
            for (let i = 0; i < entries.length; ++i) {
                popup.addItem(entryComponent.createObject(popup, {
                    label: String(entries[i].label),
                    shortcut: String(entries[i].shortcut),
                    position: i
                }))
            }
            popup.popup(menuButton, 0, menuButton.height)
        }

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
        // Takes its own presses (a click opens the menu), so a press here
        // never reaches the drag area beneath: no window drag and no
        // maximise on a double-click.
        MouseArea {
            objectName: "menuButtonArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: menuButton.open()
        }
        ToolTip.visible: hover.hovered && !popup.visible
        ToolTip.delay: 500
        ToolTip.text: label + "菜单"

        Menu {
            id: popup
            objectName: "menuPopup"

            background: Rectangle {
                implicitWidth: 190
                radius: 8
                color: frame.tokens.cardColor
                border.width: 0.8
                border.color: frame.tokens.cardBorderColor
            }
        }

        // One entry: its command's label and shortcut; choosing it calls
        // the command at its position in the menu's list.
        Component {
            id: entryComponent

            MenuItem {
                id: entry

                property string label
                property string shortcut
                property int position: -1

                implicitHeight: 34
                implicitWidth: Math.max(190, (contentItem ? contentItem.implicitWidth : 0) + leftPadding + rightPadding)
                onTriggered: {
                    if (menuButton.opened)
                        menuButton.opened.select(entry.position)
                }

                contentItem: TitleMenuEntry {
                    label: entry.label
                    shortcut: entry.shortcut
                    dark: frame.tokens.dark
                }
                background: Rectangle {
                    color: entry.highlighted ? frame.tokens.withOpacity(frame.tokens.accentColor, 0.12) : "transparent"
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

        // The drag-to-move area beneath everything else of the bar. It gets
        // only the presses that nothing above takes: the gaps, the space
        // after the title and the reserve before the window buttons.
        MouseArea {
            objectName: "titleBarDragArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            property real pressedX
            property real pressedY
            property bool moving: false
            onPressed: (mouse) => { pressedX = mouse.x; pressedY = mouse.y; moving = false }
            onPositionChanged: (mouse) => {
                if (!moving && pressed && (Math.abs(mouse.x - pressedX) > 3 || Math.abs(mouse.y - pressedY) > 3)) {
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
