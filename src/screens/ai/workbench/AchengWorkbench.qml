import QtQuick
import Brenmoor

// The assistant's desktop workbench, in the window below the title bar:
// the activity bar, the explorer, the chat and the right pane, laid out by
// the width given to the screen (AchengWorkbenchState decides), with the
// slide-overs of the narrow modes, the column dividers and the status bar.
// The workbench's key bindings act while the focus lies inside it.
FocusScope {
    id: workbench

    // Grows at each of the scaffold's own navigations to "/acheng".
    property int reentryCounter: 0

    focus: true

    ThemeTokens {
        id: wbTokens
        dark: true
        themeColor: Theme.themeColor
    }

    AchengWorkbenchState {
        id: wbState
        width: workbench.width
        reentryCounter: workbench.reentryCounter
        onCommandChosen: (label) => IOSToast.show(label, false, workbench)
        onToastRequested: (message, error) => IOSToast.show(message, error, workbench)
        onShortcutsRequested: shortcutsDialog.open()
        onAboutRequested: aboutDialog.open()
        onComposerFocusRequested: chatHost.chat.focusComposer()
        onModelDialogRequested: modelState.open()
        onQuotaDialogRequested: usageState.open()
    }

    // The status bar's inputs and its dialogs.
    WorkbenchStatusModel {
        id: wbStatus
        workspacePath: wbState.workspacePath
        onModelDialogRequested: modelState.open()
    }
    WbModelDialogState {
        id: modelState
        onToastRequested: (message, error) => IOSToast.show(message, error, workbench)
    }
    WbUsageDialogState {
        id: usageState
        onUpgradeRequested: upgradeDialog.open()
    }

    Component.onCompleted: Qt.callLater(workbench.afterFirstFrame)

    function afterFirstFrame(): void {
        wbState.firstFrameDrawn()
        workbench.forceActiveFocus()
    }

    Keys.onPressed: (event) => {
        if (wbState.handleKey(event.key, event.modifiers))
            event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: wbTokens.wPaper
    }

    Item {
        id: rowArea
        objectName: "workbenchRow"
        width: parent.width
        height: parent.height - statusBar.height

        readonly property bool single: wbState.mode === "single"

        WbActivityBar {
            height: parent.height
            tokens: wbTokens
            state: wbState
            onQuotaWarningTapped: usageState.open()
        }

        WbExplorerColumn {
            objectName: "filesColumn"
            visible: wbState.filesInRow
            x: 48
            width: wbState.filesWidth
            height: parent.height
            tokens: wbTokens
            state: wbState
        }

        Loader {
            active: rowArea.single
            x: 48
            width: parent.width - 48
            height: 36
            sourceComponent: WbSingleTopBar {
                tokens: wbTokens
                state: wbState
            }
        }

        Loader {
            objectName: "singleFilesPage"
            active: rowArea.single && wbState.singlePage === 1
            visible: active
            x: 48
            y: 36
            width: parent.width - 48
            height: parent.height - 36
            sourceComponent: WbSingleFilesPage {
                tokens: wbTokens
                state: wbState
            }
        }

        // One chat for every mode: in the single mode it is the chat page.
        WbChatColumn {
            id: chatHost
            objectName: "chatColumnHost"
            visible: !rowArea.single || wbState.singlePage === 0
            x: rowArea.single ? 48 : 48 + (wbState.filesInRow ? wbState.filesWidth : 0)
            y: rowArea.single ? 36 : 0
            width: rowArea.single ? parent.width - 48 : wbState.chatWidth
            height: parent.height - y
            narrowTopBar: wbState.mode === "overlay"
            tokens: wbTokens
            state: wbState
        }

        WbRightPane {
            objectName: "rightColumn"
            visible: wbState.rightInRow
            x: parent.width - wbState.rightWidth
            width: wbState.rightWidth
            height: parent.height
            tokens: wbTokens
            state: wbState
        }

        WbPaneDivider {
            objectName: "filesDivider"
            visible: wbState.filesInRow
            x: wbState.filesDividerX
            height: parent.height
            tokens: wbTokens
            tooltip: "拖动调整文件栏宽度，双击恢复默认"
            active: true
            onDragged: (dx) => wbState.dragFilesDivider(dx)
            onDragEnded: wbState.endDividerDrag()
            onReset: wbState.resetFilesDivider()
        }

        WbPaneDivider {
            objectName: "rightDivider"
            visible: wbState.rightInRow
            x: wbState.rightDividerX
            height: parent.height
            tokens: wbTokens
            tooltip: "拖动调整右栏宽度，双击恢复默认"
            active: wbState.rightDividerEnabled
            onDragged: (dx) => wbState.dragRightDivider(dx)
            onDragEnded: wbState.endDividerDrag()
            onReset: wbState.resetRightDivider()
        }

        // The slide-overs of the narrow modes, made afresh whenever a mode
        // brings them back; their content only while they show.
        Loader {
            anchors.fill: parent
            active: wbState.filesSlideOver
            sourceComponent: WbSlideOverlay {
                id: filesOverlay
                tokens: wbTokens
                open: wbState.filesOverlayOpen
                fromRight: false
                panelWidth: 248
                onDismissed: wbState.closeFilesOverlay()
                Loader {
                    anchors.fill: parent
                    active: filesOverlay.shown
                    sourceComponent: WbExplorerColumn {
                        closable: true
                        tokens: wbTokens
                        state: wbState
                    }
                }
            }
        }
        Loader {
            anchors.fill: parent
            active: wbState.rightSlideOver
            sourceComponent: WbSlideOverlay {
                id: rightOverlay
                tokens: wbTokens
                open: wbState.rightOverlayOpen
                fromRight: true
                panelWidth: wbState.rightWidth
                onDismissed: wbState.closeRightOverlay()
                Loader {
                    anchors.fill: parent
                    active: rightOverlay.shown
                    sourceComponent: WbRightPane {
                        tokens: wbTokens
                        state: wbState
                    }
                }
            }
        }
    }

    WbStatusBar {
        id: statusBar
        objectName: "statusBar"
        anchors.bottom: parent.bottom
        width: parent.width
        tokens: wbTokens
        status: wbStatus
        compact: wbState.mode === "single"
        onWorkspaceTapped: wbState.revealFiles()
        onStageTapped: wbState.revealRightPane(true)
        onQuotaTapped: usageState.open()
        onModelTapped: modelState.open()
    }

    // The dialogs are made the first time they are asked for (none shows
    // in the first frame) and then kept.
    Loader {
        id: modelDialog
        anchors.fill: parent
        z: 110
        active: modelState.shown || status === Loader.Ready
        onLoaded: (modelDialog.item as Item).forceActiveFocus()
        sourceComponent: WbModelDialog {
            tokens: wbTokens
            dialogState: modelState
        }
    }
    Loader {
        id: usageDialog
        anchors.fill: parent
        z: 110
        active: usageState.shown || status === Loader.Ready
        onLoaded: (usageDialog.item as Item).forceActiveFocus()
        sourceComponent: WbUsageDialog {
            tokens: wbTokens
            dialogState: usageState
        }
    }
    Loader {
        id: upgradeDialog
        anchors.fill: parent
        z: 120
        active: false
        sourceComponent: QuotaUpgradeDialog {
            tokens: wbTokens
            onFinished: (paid) => usageState.upgradeFinished(paid)
        }
        function open(): void {
            upgradeDialog.active = true
            const dialog = upgradeDialog.item as QuotaUpgradeDialog
            dialog.open()
        }
    }

    Loader {
        id: shortcutsDialog
        anchors.fill: parent
        z: 100
        active: false
        sourceComponent: WbInfoDialog {
            objectName: "shortcutsDialog"
            tokens: wbTokens
            title: "快捷键"
            contentWidth: 340
            Column {
                width: 340
                Repeater {
                    model: [
                        ["Ctrl K", "命令面板"],
                        ["Ctrl S", "保存当前文件"],
                        ["Ctrl B", "文件栏"],
                        ["Ctrl Enter", "运行当前文件"],
                        ["Ctrl `", "输出面板"],
                        ["Esc", "关闭弹窗 / 覆盖层"],
                        ["Enter / Shift+Enter", "发送 / 换行"]
                    ]
                    delegate: Row {
                        id: shortcutRow
                        required property var modelData
                        height: keysText.implicitHeight + 10
                        DsText {
                            id: keysText
                            y: 5
                            width: 150
                            text: shortcutRow.modelData[0]
                            size: 12.5
                            font.family: "monospace"
                            color: wbTokens.wTextSecondary
                        }
                        DsText {
                            y: 5
                            width: 190
                            text: shortcutRow.modelData[1]
                            size: 12.5
                            color: wbTokens.wText
                        }
                    }
                }
            }
        }
        function open(): void {
            shortcutsDialog.active = true
            const dialog = shortcutsDialog.item as WbInfoDialog
            dialog.open()
        }
    }
    Loader {
        id: aboutDialog
        anchors.fill: parent
        z: 100
        active: false
        sourceComponent: WbInfoDialog {
            objectName: "aboutDialog"
            tokens: wbTokens
            title: "Brenmoor 澄屿"
            contentWidth: 360
            Column {
                width: 360
                spacing: 8
                DsText {
                    width: parent.width
                    text: "阿澄工作区 · 桌面版"
                    size: 12.5
                    font.weight: Font.DemiBold
                    color: wbTokens.wText
                }
                DsText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    lineHeight: 1.6
                    text: "阿澄负责拆任务、写代码与交付预览；本机文件默认只读，执行与读取都需要逐次授权。模型由服务端统一调度。"
                    size: 12.5
                    color: wbTokens.wTextSecondary
                }
            }
        }
        function open(): void {
            aboutDialog.active = true
            const dialog = aboutDialog.item as WbInfoDialog
            dialog.open()
        }
    }

    WbExplorerDialogs {
        anchors.fill: parent
        z: 100
        tokens: wbTokens
        state: wbState
    }

    WbQuestionDialog {
        anchors.fill: parent
        z: 101
        tokens: wbTokens
        state: wbState
    }
}
