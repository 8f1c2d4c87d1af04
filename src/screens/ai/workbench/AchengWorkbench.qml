pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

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
        // Its dialog is made at the first showing and kept.
        onChanged: {
            if (modelState.shown)
                modelDialog.made = true
        }
        onToastRequested: (message, error) => IOSToast.show(message, error, workbench)
    }
    WbUsageDialogState {
        id: usageState
        onChanged: {
            if (usageState.shown)
                usageDialog.made = true
        }
        onUpgradeRequested: upgradeDialog.open()
    }

    Component.onCompleted: Qt.callLater(workbench.afterFirstFrame)

    function afterFirstFrame(): void {
        wbState.firstFrameDrawn()
        wbState.makeSparePartsAfterFrame(workbench)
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

        // The single mode's bar, and the slide-overs below, are made once
        // the first frame is out (or when a mode needs them sooner) and then
        // kept, hidden while the mode has none: the first crossing into a
        // narrow mode, and a window dragged across a breakpoint again and
        // again, make and drop nothing.
        Repeater {
            id: singleTopBar
            property bool made: false
            readonly property bool needed: rowArea.single
            onNeededChanged: {
                if (singleTopBar.needed)
                    singleTopBar.made = true
            }
            model: singleTopBar.made || singleTopBar.needed || wbState.sparePartsWanted ? 1 : 0
            delegate: WbSingleTopBar {
                visible: rowArea.single
                x: 48
                width: rowArea.width - 48
                height: 36
                tokens: wbTokens
                state: wbState
            }
        }

        Repeater {
            model: rowArea.single && wbState.singlePage === 1 ? 1 : 0
            delegate: WbSingleFilesPage {
                objectName: "singleFilesPage"
                x: 48
                y: 36
                width: rowArea.width - 48
                height: rowArea.height - 36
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

        // The slide-overs of the narrow modes; their content only while
        // they show.
        Repeater {
            id: filesSlideOvers
            property bool made: false
            readonly property bool needed: wbState.filesSlideOver
            onNeededChanged: {
                if (filesSlideOvers.needed)
                    filesSlideOvers.made = true
            }
            model: filesSlideOvers.made || filesSlideOvers.needed || wbState.sparePartsWanted ? 1 : 0
            delegate: WbSlideOverlay {
                id: filesOverlay
                active: wbState.filesSlideOver
                anchors.fill: rowArea
                tokens: wbTokens
                open: wbState.filesOverlayOpen
                fromRight: false
                panelWidth: 248
                onDismissed: wbState.closeFilesOverlay()
                Item {
                    id: filesPane
                    anchors.fill: parent
                    Repeater {
                        model: filesOverlay.shown ? 1 : 0
                        delegate: WbExplorerColumn {
                            anchors.fill: filesPane
                            closable: true
                            tokens: wbTokens
                            state: wbState
                        }
                    }
                }
            }
        }
        Repeater {
            id: rightSlideOvers
            property bool made: false
            readonly property bool needed: wbState.rightSlideOver
            onNeededChanged: {
                if (rightSlideOvers.needed)
                    rightSlideOvers.made = true
            }
            model: rightSlideOvers.made || rightSlideOvers.needed || wbState.sparePartsWanted ? 1 : 0
            delegate: WbSlideOverlay {
                id: rightOverlay
                active: wbState.rightSlideOver
                anchors.fill: rowArea
                tokens: wbTokens
                open: wbState.rightOverlayOpen
                fromRight: true
                panelWidth: wbState.rightWidth
                onDismissed: wbState.closeRightOverlay()
                Item {
                    id: rightPane
                    anchors.fill: parent
                    Repeater {
                        model: rightOverlay.shown ? 1 : 0
                        delegate: WbRightPane {
                            anchors.fill: rightPane
                            tokens: wbTokens
                            state: wbState
                        }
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
    Repeater {
        id: modelDialog
        property bool made: false
        model: modelDialog.made ? 1 : 0
        delegate: WbModelDialog {
            anchors.fill: workbench
            z: 110
            tokens: wbTokens
            dialogState: modelState
            Component.onCompleted: forceActiveFocus()
        }
    }
    Repeater {
        id: usageDialog
        property bool made: false
        model: usageDialog.made ? 1 : 0
        delegate: WbUsageDialog {
            anchors.fill: workbench
            z: 110
            tokens: wbTokens
            dialogState: usageState
            Component.onCompleted: forceActiveFocus()
        }
    }
    Repeater {
        id: upgradeDialog
        property bool made: false
        model: upgradeDialog.made ? 1 : 0
        delegate: QuotaUpgradeDialog {
            anchors.fill: workbench
            z: 120
            tokens: wbTokens
            onFinished: (paid) => usageState.upgradeFinished(paid)
        }
        function open(): void {
            upgradeDialog.made = true
            const dialog = upgradeDialog.itemAt(0) as QuotaUpgradeDialog
            dialog.open()
        }
    }

    Repeater {
        id: shortcutsDialog
        property bool made: false
        model: shortcutsDialog.made ? 1 : 0
        delegate: WbInfoDialog {
            objectName: "shortcutsDialog"
            anchors.fill: workbench
            z: 100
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
            shortcutsDialog.made = true
            const dialog = shortcutsDialog.itemAt(0) as WbInfoDialog
            dialog.open()
        }
    }
    Repeater {
        id: aboutDialog
        property bool made: false
        model: aboutDialog.made ? 1 : 0
        delegate: WbInfoDialog {
            objectName: "aboutDialog"
            anchors.fill: workbench
            z: 100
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
            aboutDialog.made = true
            const dialog = aboutDialog.itemAt(0) as WbInfoDialog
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
