pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// One of the title bar's workbench menus: its label, and the menu of its
// commands when clicked. Its own file, loaded by the frame (see
// DesktopWindowFrame) only while the workbench's menus are attached, so a
// start maps no Qt Quick Controls for menus it does not show.
Item {
    id: menuButton
    objectName: "menu_" + menuName

    // The frame's theme (set by the frame); the app's until then.
    property ThemeTokens tokens: appTokens
    property string label
    property string menuName
    property var commands: []
    // The commands as they were when the menu opened.
    property WorkbenchMenuSnapshot opened: null

    ThemeTokens {
        id: appTokens
        dark: Theme.dark
        themeColor: Theme.themeColor
        textScale: Theme.textScale
    }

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
            popup.addItem(entryComponent.createObject(popup.contentItem, {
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
        color: hover.hovered ? menuButton.tokens.withOpacity(menuButton.tokens.textPrimary, 0.08) : "transparent"
    }
    DsText {
        id: labelText
        anchors.centerIn: parent
        text: menuButton.label
        size: 11
        color: menuButton.tokens.textSecondary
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
    LazyTip {
        tipText: menuButton.label + "菜单"
        shown: hover.hovered && !popup.visible
    }

    Menu {
        id: popup
        objectName: "menuPopup"

        background: Rectangle {
            implicitWidth: 190
            radius: 8
            color: menuButton.tokens.cardColor
            border.width: 0.8
            border.color: menuButton.tokens.cardBorderColor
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
                dark: menuButton.tokens.dark
            }
            background: Rectangle {
                color: entry.highlighted ? menuButton.tokens.withOpacity(menuButton.tokens.accentColor, 0.12) : "transparent"
            }
        }
    }
}
