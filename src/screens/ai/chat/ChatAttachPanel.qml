pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The attach panel under the input bar: eight tiles, four to a row. A tap
// closes the panel, then runs the tile (ChatScreenController.runTile).
Item {
    id: panel

    required property ChatScreenController controller
    property real bottomInset: 0
    property ThemeTokens tokens: Theme

    readonly property var tiles: [
        { key: "camera", label: "拍照", icon: "photo_camera" },
        { key: "gallery", label: "相册", icon: "photo_library" },
        { key: "file", label: "文件", icon: "description" },
        { key: "voice", label: "语音通话", icon: "call" },
        { key: "quiz", label: "考考我", icon: "quiz" },
        { key: "weekly", label: "学习周报", icon: "insights" },
        { key: "ppt", label: "做个PPT", icon: "slideshow" },
        { key: "today", label: "今日任务", icon: "task_alt" }
    ]
    readonly property real openHeight: 18 + grid.implicitHeight + 14 + bottomInset
    // The tiles are made the first time the panel opens, then kept.
    property bool made: false
    readonly property bool wanted: controller.panelOpen
    onWantedChanged: {
        if (panel.wanted)
            panel.made = true
    }

    clip: true
    // Closed, the panel is empty: its tiles are neither drawn nor reachable.
    visible: height > 0
    height: controller.panelOpen ? openHeight : 0
    Behavior on height {
        NumberAnimation { duration: 220; easing: Motion.pageEnter }
    }

    Rectangle {
        width: parent.width
        height: panel.openHeight + 24
        radius: 24
        color: panel.tokens.isDark ? panel.tokens.surfaceElevated : Qt.rgba(1, 1, 1, 0.86)
        border.width: 0.6
        border.color: panel.tokens.cardBorderColor
    }

    Grid {
        id: grid
        x: 12
        y: 18
        width: parent.width - 24
        columns: 4
        rowSpacing: 14

        Repeater {
            model: panel.made || panel.wanted ? panel.tiles : []
            delegate: SpringPress {
                id: tile
                required property var modelData
                objectName: "tile_" + modelData.key
                width: grid.width / 4
                height: 52 + 6 + 18
                pressedScale: 0.96
                haptic: true
                onTap: panel.controller.runTile(tile.modelData.key)

                Item {
                    width: tile.width
                    height: tile.height

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 52
                        height: 52
                        radius: 16
                        color: Qt.rgba(panel.tokens.accentColor.r, panel.tokens.accentColor.g, panel.tokens.accentColor.b,
                                       panel.tokens.isDark ? 0.18 : 0.08)
                        DsIcon {
                            anchors.centerIn: parent
                            name: tile.modelData.icon
                            iconSet: "material"
                            size: 24
                            color: panel.tokens.accentColor
                        }
                    }
                    DsText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 58
                        text: tile.modelData.label
                        size: 12
                        color: panel.tokens.textSecondary
                    }
                }
            }
        }
    }
}
