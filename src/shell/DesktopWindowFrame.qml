pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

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
                Repeater {
                    model: [
                        { label: "文件", menuName: "file" },
                        { label: "编辑", menuName: "edit" },
                        { label: "视图", menuName: "view" },
                        { label: "帮助", menuName: "help" }
                    ]
                    // Made when the menus are first attached (the file
                    // imports Qt Quick Controls), then kept.
                    Loader {
                        id: menuLoader
                        required property var modelData
                        function load() {
                            if (!wanted || status !== Loader.Null)
                                return
                            const name = modelData.menuName
                            setSource("TitleMenuButton.qml", {
                                tokens: Qt.binding(() => frame.tokens),
                                label: modelData.label,
                                menuName: name,
                                commands: Qt.binding(() => WorkbenchMenuController[name + "Entries"])
                            })
                        }
                        readonly property bool wanted: WorkbenchMenuController.attached
                        onWantedChanged: load()
                        Component.onCompleted: load()
                    }
                }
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
