pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The session pane's run switcher: a 22-px chip with a clock and the number
// of runs offered; it opens a menu of those runs, one 36-px entry each.
Rectangle {
    id: chip

    required property ThemeTokens tokens
    required property SessionPanelModel model

    objectName: "runSwitcher"
    width: chipRow.implicitWidth + 14
    height: 22
    radius: 11
    color: tokens.wInset
    Accessible.role: Accessible.Button
    Accessible.name: "切换运行记录"

    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: 4
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "schedule"
            iconSet: "material"
            size: 12
            color: chip.tokens.wTextSecondary
        }
        DsText {
            objectName: "runSwitcherCount"
            anchors.verticalCenter: parent.verticalCenter
            text: String(chip.model.runCount)
            size: 11
            color: chip.tokens.wTextSecondary
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: menu.open()
    }
    LazyTip {
        tipText: "切换运行记录（最近 10 次）"
        shown: hover.hovered && !menu.visible
    }

    Popup {
        id: menu
        objectName: "runSwitcherMenu"
        y: chip.height + 4
        x: chip.width - width
        width: 220
        padding: 4
        background: Rectangle {
            color: chip.tokens.wRaised
            radius: 8
            border.width: 0.8
            border.color: chip.tokens.wBorder
        }
        Column {
            Repeater {
                model: chip.model.runs
                delegate: Rectangle {
                    id: entry
                    required property sessionRunEntry modelData
                    required property int index
                    objectName: "runEntry_" + index
                    width: 212
                    height: 36
                    radius: 6
                    color: entryHover.hovered ? chip.tokens.wSelected : "transparent"
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: entry.modelData.label
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: entry.modelData.viewed ? "radio_button_checked" : "schedule"
                            iconSet: "material"
                            size: 13
                            color: chip.tokens.wAccentText
                        }
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.modelData.label
                            size: 12.5
                            color: chip.tokens.wText
                        }
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: entry.modelData.idText.length > 0
                            text: entry.modelData.idText
                            size: 11
                            color: chip.tokens.wTextTertiary
                        }
                    }
                    HoverHandler {
                        id: entryHover
                    }
                    TapHandler {
                        onTapped: {
                            chip.model.choose(entry.index)
                            menu.close()
                        }
                    }
                }
            }
        }
    }
}
