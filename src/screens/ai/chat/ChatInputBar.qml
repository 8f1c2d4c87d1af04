import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The composer: the add button, the text field, paste, the voice-input
// button and the send button in a rounded box. Enter sends (the rule is
// ChatScreenController.composerKey); Shift+Enter breaks the line.
Rectangle {
    id: bar

    required property ChatScreenController controller
    required property AIChatScreenState chatState
    property ThemeTokens tokens: Theme
    property bool embedded: false
    readonly property alias field: field

    // The context chip's close button: the host stops attaching its file.
    signal clearContext()

    readonly property bool focused: field.activeFocus
    readonly property color accent: bar.tokens.accentColor

    implicitHeight: Math.max(52, column.implicitHeight + 12)
    radius: 22
    color: embedded ? Qt.rgba(bar.tokens.wPanel.r, bar.tokens.wPanel.g, bar.tokens.wPanel.b, 0.88)
                    : bar.tokens.isDark ? bar.tokens.inputBg : Qt.rgba(1, 1, 1, 0.68)
    border.width: 0.8
    border.color: focused ? Qt.rgba(accent.r, accent.g, accent.b, 0.4)
                          : embedded ? bar.tokens.wBorder : bar.tokens.isDark ? bar.tokens.cardBorderColor : Qt.rgba(1, 1, 1, 0.9)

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

        // The workspace context chip: what goes with the next request.
        Rectangle {
            objectName: "contextChip"
            visible: bar.chatState.hasWorkspaceContext
            width: visible ? Math.min(chipRow.implicitWidth + 14, parent.width) : 0
            height: visible ? 28 : 0
            radius: 14
            color: Qt.rgba(bar.accent.r, bar.accent.g, bar.accent.b, 0.08)

            Row {
                id: chipRow
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "code"
                    iconSet: "material"
                    size: 12
                    color: bar.accent
                }
                DsText {
                    objectName: "contextChipLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 260)
                    text: bar.controller.contextChip
                    size: 11.5
                    color: bar.tokens.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                ChatIconButton {
                    objectName: "removeContext"
                    tokens: bar.tokens
                    anchors.verticalCenter: parent.verticalCenter
                    box: 22
                    iconSize: 13
                    icon: "close"
                    tip: "移除工作区上下文"
                    onActivate: bar.clearContext()
                }
            }
        }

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
                        color: bar.tokens.accentColor
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: !bar.chatState.uploading
                        name: "add"
                        iconSet: "material"
                        size: 22
                        color: bar.tokens.textSecondary
                        rotation: bar.controller.panelOpen ? 45 : 0
                        Behavior on rotation {
                            NumberAnimation { duration: 200 }
                        }
                    }
                    HoverHandler {
                        id: addHover
                    }
                }
                LazyTip {
                    tipText: addButton.semanticLabel
                    shown: addHover.hovered
                }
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
                    placeholderTextColor: bar.tokens.textTertiary
                    color: bar.tokens.textPrimary
                    font.pointSize: bar.tokens.textPointSize(14.5, bar.tokens.textScale)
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
                tokens: bar.tokens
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
                    color: bar.controller.sendState === "running" ? bar.tokens.errorColor
                         : bar.controller.sendState === "busy" ? bar.tokens.dividerColor
                         : bar.tokens.isDark ? bar.tokens.accentColor : "#5666C4"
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
                        color: bar.controller.sendState === "busy" ? bar.tokens.textTertiary
                             : bar.tokens.isDark ? "#141315" : "white"
                    }
                    HoverHandler {
                        id: sendHover
                    }
                }
                LazyTip {
                    tipText: bar.controller.sendState === "running" ? "停止处理" : "发送（Enter）"
                    shown: sendHover.hovered
                }
            }
        }
    }
}
