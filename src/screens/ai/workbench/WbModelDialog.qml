pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// The model routing dialog ("模型路由") over WbModelDialogState: the notices,
// one row per model, the error line and "取消" / "保存为默认". A tap on the
// barrier, the close button and Escape close it without saving.
Item {
    id: dialog

    required property ThemeTokens tokens
    required property WbModelDialogState dialogState

    visible: dialogState.shown
    z: 110
    onVisibleChanged: if (visible) dialog.forceActiveFocus()
    Keys.onEscapePressed: dialog.dialogState.dismiss()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        TapHandler {
            onTapped: dialog.dialogState.dismiss()
        }
    }

    Rectangle {
        objectName: "modelDialog"
        anchors.centerIn: parent
        width: Math.min(480, dialog.width - 40)
        height: Math.min(box.implicitHeight + 36, dialog.height - 48)
        radius: 16
        color: dialog.tokens.wRaised
        border.width: 0.8
        border.color: dialog.tokens.wBorder
        clip: true
        // Presses inside the box never reach the barrier (a tap there
        // would close the dialog).
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: box
            x: 20
            y: 18
            width: parent.width - 40
            spacing: 12

            Item {
                width: parent.width
                height: 28
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "tune"
                    iconSet: "material"
                    size: 17
                    color: dialog.tokens.wAccentText
                }
                DsText {
                    x: 26
                    anchors.verticalCenter: parent.verticalCenter
                    text: "模型路由"
                    size: 15
                    font.weight: Font.DemiBold
                    color: dialog.tokens.wText
                }
                WbQuietIcon {
                    anchors.right: parent.right
                    width: 28
                    height: 28
                    tokens: dialog.tokens
                    icon: "close"
                    label: "关闭"
                    onTapped: dialog.dialogState.dismiss()
                }
            }

            DsText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "保存后作用于阿澄的 Agent 运行；意图抽取等辅助调用仍按任务路由。"
                size: 12
                color: dialog.tokens.wTextSecondary
            }

            Rectangle {
                objectName: "upstreamNotice"
                visible: dialog.dialogState.upstreamMissing
                width: parent.width
                height: upstreamText.implicitHeight + 16
                radius: 10
                color: Qt.rgba(dialog.tokens.wAccentText.r, dialog.tokens.wAccentText.g,
                               dialog.tokens.wAccentText.b, 0.12)
                DsIcon {
                    x: 10
                    y: 9
                    name: "link"
                    iconSet: "material"
                    size: 14
                    color: dialog.tokens.wAccentText
                }
                DsText {
                    id: upstreamText
                    x: 30
                    y: 8
                    width: parent.width - 40
                    wrapMode: Text.Wrap
                    text: "上游模型 API 未接入：阿澄暂时无法生成回答；在服务端配置 AI_API_KEY 后即可接入并使用具体模型。"
                    size: 12
                    color: dialog.tokens.wAccentText
                }
            }

            Rectangle {
                objectName: "catalogueNotice"
                visible: dialog.dialogState.loadFailed
                width: parent.width
                height: failedText.implicitHeight + 16
                radius: 10
                color: Qt.rgba(dialog.tokens.wDanger.r, dialog.tokens.wDanger.g, dialog.tokens.wDanger.b, 0.12)
                DsText {
                    id: failedText
                    x: 10
                    y: 8
                    width: parent.width - 20
                    wrapMode: Text.Wrap
                    text: "模型目录加载失败，暂时只能使用自动。"
                    size: 12
                    color: dialog.tokens.wDanger
                }
            }

            Flickable {
                width: parent.width
                height: Math.min(320, rows.implicitHeight)
                contentHeight: rows.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: rows
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: dialog.dialogState.models
                        delegate: WbActivatable {
                            id: row
                            required property agentModelRow modelData
                            readonly property bool chosen: modelData.key === dialog.dialogState.selected
                            objectName: "modelRow_" + modelData.key
                            width: rows.width
                            height: Math.max(56, texts.implicitHeight + 20)
                            radius: 10
                            semanticLabel: modelData.title
                            enabled: modelData.available && !dialog.dialogState.saving
                            opacity: modelData.available ? 1 : 0.55
                            onActivate: dialog.dialogState.select(row.modelData.key)

                            Rectangle {
                                anchors.fill: parent
                                radius: 10
                                color: row.chosen ? Qt.rgba(dialog.tokens.wAccentText.r, dialog.tokens.wAccentText.g,
                                                            dialog.tokens.wAccentText.b, 0.10) : "transparent"
                                border.width: 0.8
                                border.color: row.chosen ? Qt.rgba(dialog.tokens.wAccentText.r,
                                                                   dialog.tokens.wAccentText.g,
                                                                   dialog.tokens.wAccentText.b, 0.28)
                                                         : dialog.tokens.wBorder
                            }
                            Rectangle {
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                radius: 9
                                color: "transparent"
                                border.width: 1.5
                                border.color: row.chosen ? dialog.tokens.wAccentText : dialog.tokens.wBorderStrong
                                Rectangle {
                                    visible: row.chosen
                                    anchors.centerIn: parent
                                    width: 8
                                    height: 8
                                    radius: 4
                                    color: dialog.tokens.wAccentText
                                }
                            }
                            Column {
                                id: texts
                                x: 44
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 44 - sideText.width - 24
                                spacing: 2
                                DsText {
                                    width: parent.width
                                    text: row.modelData.title
                                    size: 13
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: dialog.tokens.wText
                                }
                                DsText {
                                    visible: text.length > 0
                                    width: parent.width
                                    text: row.modelData.subtitle
                                    size: 11.5
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: dialog.tokens.wTextSecondary
                                }
                            }
                            DsText {
                                id: sideText
                                anchors.right: parent.right
                                anchors.rightMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, 120)
                                text: row.modelData.reasonText.length > 0 ? row.modelData.reasonText
                                                                          : row.modelData.costSigns
                                size: 11
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: row.modelData.reasonText.length > 0 ? dialog.tokens.wDanger
                                                                           : dialog.tokens.wTextSecondary
                            }
                        }
                    }
                }
            }

            DsText {
                objectName: "modelError"
                visible: dialog.dialogState.errorText.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.dialogState.errorText
                size: 12
                color: dialog.tokens.wDanger
            }

            Row {
                anchors.right: parent.right
                spacing: 8
                Rectangle {
                    objectName: "modelCancel"
                    width: 72
                    height: 36
                    radius: 8
                    color: cancelHover.hovered && enabled ? dialog.tokens.wSelected : "transparent"
                    enabled: !dialog.dialogState.saving
                    opacity: enabled ? 1 : 0.5
                    Accessible.role: Accessible.Button
                    Accessible.name: "取消"
                    DsText {
                        anchors.centerIn: parent
                        text: "取消"
                        size: 13
                        color: dialog.tokens.wTextSecondary
                    }
                    HoverHandler {
                        id: cancelHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: dialog.dialogState.dismiss()
                    }
                }
                Rectangle {
                    objectName: "modelSave"
                    width: 120
                    height: 36
                    radius: 8
                    color: dialog.tokens.wAccentText
                    enabled: !dialog.dialogState.saving
                    opacity: enabled ? 1 : 0.6
                    Accessible.role: Accessible.Button
                    Accessible.name: saveText.text
                    DsText {
                        id: saveText
                        anchors.centerIn: parent
                        text: dialog.dialogState.saving ? "保存中…" : "保存为默认"
                        size: 13
                        font.weight: Font.DemiBold
                        color: dialog.tokens.wPaper
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: dialog.dialogState.save()
                    }
                }
            }
        }
    }
}
