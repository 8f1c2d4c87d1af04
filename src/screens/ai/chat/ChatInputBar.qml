import QtQuick
import QtQuick.Controls.Basic
import Brenmoor

// The composer: the add button, the text field, paste, the voice-input
// button and the send button in a rounded box. Enter sends (the rule is
// ChatScreenController.composerKey); Shift+Enter breaks the line.
Rectangle {
    id: bar

    required property ChatScreenController controller
    required property AIChatScreenState chatState
    property bool embedded: false
    readonly property alias field: field

    readonly property bool focused: field.activeFocus
    readonly property color accent: Theme.accentColor

    implicitHeight: Math.max(52, column.implicitHeight + 12)
    radius: 22
    color: embedded ? Qt.rgba(Theme.wPanel.r, Theme.wPanel.g, Theme.wPanel.b, 0.88)
                    : Theme.isDark ? Theme.inputBg : Qt.rgba(1, 1, 1, 0.68)
    border.width: 0.8
    border.color: focused ? Qt.rgba(accent.r, accent.g, accent.b, 0.4)
                          : embedded ? Theme.wBorder : Theme.isDark ? Theme.cardBorderColor : Qt.rgba(1, 1, 1, 0.9)

    // The soft glow while the field has the focus.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        z: -1
        radius: bar.radius + 3
        color: "transparent"
        border.width: 3
        border.color: Qt.rgba(bar.accent.r, bar.accent.g, bar.accent.b, 0.10)
        visible: bar.focused
    }

    Column {
        id: column
        x: 10
        y: 6
        width: parent.width - 20
        spacing: 4

        Row {
            id: inputRow
            width: parent.width
            spacing: 0

            // The add button: opens and closes the attach panel.
            WbActivatable {
                id: addButton
                objectName: "addButton"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                width: 28
                height: 28
                radius: 14
                semanticLabel: bar.controller.panelOpen ? "收起功能" : "添加内容"
                onActivate: {
                    if (bar.controller.panelOpen) {
                        bar.controller.panelOpen = false
                    } else {
                        field.focus = false
                        bar.forceActiveFocus()
                        bar.controller.panelOpen = true
                    }
                }

                Item {
                    width: 28
                    height: 28

                    DsSpinner {
                        anchors.centerIn: parent
                        visible: bar.chatState.uploading
                        size: 16
                        color: Theme.accentColor
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: !bar.chatState.uploading
                        name: "add"
                        iconSet: "material"
                        size: 22
                        color: Theme.textSecondary
                        rotation: bar.controller.panelOpen ? 45 : 0
                        Behavior on rotation {
                            NumberAnimation { duration: 200 }
                        }
                    }
                    HoverHandler {
                        id: addHover
                    }
                }
                ToolTip.visible: addHover.hovered
                ToolTip.delay: 500
                ToolTip.text: semanticLabel
            }

            Item {
                width: 8
                height: 1
            }

            ScrollView {
                id: scroller
                width: inputRow.width - 28 - 8 - 36 - 36 - 6 - 32
                height: Math.min(Math.max(field.implicitHeight, 40), field.lineHeight * 3 + field.topPadding
                                 + field.bottomPadding)
                anchors.bottom: parent.bottom

                TextArea {
                    id: field
                    objectName: "composer"
                    readonly property real lineHeight: fontMetrics.lineSpacing
                    // Whether the user ever put the caret in the field.
                    property bool caretPlaced: false
                    onActiveFocusChanged: {
                        if (activeFocus)
                            caretPlaced = true
                    }

                    placeholderText: "和阿澄聊聊…"
                    placeholderTextColor: Theme.textTertiary
                    color: Theme.textPrimary
                    font.pointSize: Theme.textPointSize(14.5, Theme.textScale)
                    wrapMode: TextEdit.Wrap
                    background: null
                    topPadding: 10
                    bottomPadding: 10
                    leftPadding: 0
                    rightPadding: 0
                    selectByMouse: true
                    text: bar.chatState.composerText

                    FontMetrics {
                        id: fontMetrics
                        font: field.font
                    }

                    onTextChanged: {
                        if (bar.chatState.composerText !== text)
                            bar.chatState.composerText = text
                    }
                    onPressed: {
                        if (bar.controller.panelOpen)
                            bar.controller.panelOpen = false
                    }
                    Keys.onPressed: (event) => {
                        if (bar.controller.composerKey(event.key, event.modifiers, field.inputMethodComposing))
                            event.accepted = true
                    }
                    Keys.onShortcutOverride: (event) => {
                        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                && !(event.modifiers & Qt.ShiftModifier) && !field.inputMethodComposing)
                            event.accepted = true
                    }
                }
            }

            ChatIconButton {
                objectName: "pasteButton"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                icon: "content_paste"
                tip: "粘贴"
                iconSize: 18
                onActivate: {
                    const result = bar.controller.paste(field.text, field.caretPlaced ? field.selectionStart : -1,
                                                        field.caretPlaced ? field.selectionEnd : -1)
                    if (result.pasted) {
                        // Through the chat's text, so the field keeps its binding.
                        bar.chatState.composerText = result.text
                        field.forceActiveFocus()
                        field.cursorPosition = result.caret
                        field.caretPlaced = true
                    }
                }
            }

            VoiceInputButton {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
            }

            Item {
                width: 6
                height: 1
            }

            // The send button: stop while a run is live, disabled while busy.
            WbActivatable {
                id: sendButton
                objectName: "sendButton"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                width: 32
                height: 32
                radius: 10
                enabled: bar.controller.sendState !== "busy"
                semanticLabel: bar.controller.sendState === "running" ? "停止处理" : "发送消息"
                onActivate: bar.controller.pressSend()

                Rectangle {
                    width: 32
                    height: 32
                    radius: 10
                    color: bar.controller.sendState === "running" ? Theme.errorColor
                         : bar.controller.sendState === "busy" ? Theme.dividerColor
                         : Theme.isDark ? Theme.accentColor : "#5666C4"
                    Behavior on color {
                        ColorAnimation { duration: 180 }
                    }

                    Rectangle {
                        anchors.centerIn: parent
                        visible: bar.controller.sendState === "running"
                        width: 10
                        height: 10
                        radius: 2
                        color: "white"
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: bar.controller.sendState !== "running"
                        name: "send"
                        iconSet: "material"
                        size: 17
                        color: bar.controller.sendState === "busy" ? Theme.textTertiary
                             : Theme.isDark ? "#141315" : "white"
                    }
                    HoverHandler {
                        id: sendHover
                    }
                }
                ToolTip.visible: sendHover.hovered
                ToolTip.delay: 500
                ToolTip.text: bar.controller.sendState === "running" ? "停止处理" : "发送（Enter）"
            }
        }
    }
}
