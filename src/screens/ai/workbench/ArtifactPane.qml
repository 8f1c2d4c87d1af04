pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The right column's editor view, top to bottom: the tab strip, the active
// item's toolbar, its body (editor with line numbers, read-only text, image,
// notice, empty state or the page preview), the output panel and the status
// line. The tabs, texts and file operations are the workbench's; the pane
// keeps the caret position, the output key and the preview state
// (ArtifactPaneModel).
Rectangle {
    id: pane

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    readonly property var item: pane.state.activeFacts
    readonly property bool hasItem: pane.item.valid
    readonly property int rowHeight: 22

    color: tokens.wEditor
    clip: true

    // The editor field follows the workbench's text only when the workbench
    // replaced it (a tab change, revert, apply, the chat's new version);
    // typing flows the other way. The editor is made while an editable item
    // shows.
    property bool loadingText: false
    property bool syncing: false
    readonly property int revision: pane.state.editorRevision

    ArtifactPaneModel {
        id: paneModel
        workbench: pane.state
        onSnackRequested: (message) => IOSToast.show(message, true, pane)
    }

    function kindIcon(kind: int): string {
        switch (kind) {
        case 0: return "article"
        case 1: return "error_outline"
        case 2: return "attach_file"
        case 3: return "code"
        default: return "description"
        }
    }

    // ---- tab strip
    Rectangle {
        id: strip
        width: parent.width
        height: 38
        color: pane.tokens.wPanel

        WbQuietIcon {
            id: backButton
            visible: pane.state.rightSlideOver
            x: 2
            anchors.verticalCenter: parent.verticalCenter
            width: pane.state.rightSlideOver ? 30 : 0
            tokens: pane.tokens
            icon: "arrow_back"
            label: "返回对话"
            onTapped: pane.state.collapseRightPane()
        }
        Item {
            id: modeSlot
            x: backButton.x + backButton.width
            width: 56
            height: parent.height
            WbModeSegment {
                anchors.centerIn: parent
                tokens: pane.tokens
                state: pane.state
            }
        }
        Rectangle {
            id: slotDivider
            x: modeSlot.x + modeSlot.width + 4
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 18
            color: pane.tokens.wBorder
        }
        DsText {
            objectName: "editorLabel"
            visible: pane.state.tabCount === 0
            x: slotDivider.x + 10
            anchors.verticalCenter: parent.verticalCenter
            text: "编辑器"
            size: 12.5
            color: pane.tokens.wTextSecondary
        }
        ListView {
            id: tabRow
            objectName: "tabRow"
            x: slotDivider.x + 5
            width: parent.width - x - (collapseButton.visible ? collapseButton.width + 4 : 0)
            height: parent.height
            orientation: ListView.Horizontal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: pane.state.tabList
            delegate: Rectangle {
                id: tab
                required property var modelData
                required property int index
                objectName: "tab_" + modelData.title
                width: Math.min(180, tabContent.implicitWidth + 20)
                height: tabRow.height
                color: modelData.active ? pane.tokens.wEditor : "transparent"
                Rectangle {
                    visible: tab.modelData.active
                    width: parent.width
                    height: 2
                    color: pane.tokens.wAccentText
                }
                Row {
                    id: tabContent
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: pane.kindIcon(tab.modelData.kind)
                        iconSet: "material"
                        size: 14
                        color: tab.modelData.kind === 3 ? pane.tokens.wAccentText : pane.tokens.wTextSecondary
                    }
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 110)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: tab.modelData.title
                        textFormat: Text.PlainText
                        size: 12.5
                        color: tab.modelData.active ? pane.tokens.wText : pane.tokens.wTextSecondary
                    }
                    Item {
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle {
                            objectName: "tabDot_" + tab.modelData.title
                            visible: tab.modelData.dirty
                            anchors.centerIn: parent
                            width: 7
                            height: 7
                            radius: 3.5
                            color: pane.tokens.wAccentText
                        }
                        DsText {
                            objectName: "tabClose_" + tab.modelData.title
                            visible: !tab.modelData.dirty
                            anchors.centerIn: parent
                            text: "×"
                            size: 14
                            color: pane.tokens.wTextTertiary
                            TapHandler {
                                onTapped: pane.state.closeTabAt(tab.index)
                            }
                        }
                    }
                }
                TapHandler {
                    onTapped: pane.state.selectTab(tab.index)
                }
            }
        }
        WbQuietIcon {
            id: collapseButton
            visible: !pane.state.rightSlideOver
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            tokens: pane.tokens
            icon: "keyboard_double_arrow_right"
            label: "收起右栏"
            onTapped: pane.state.collapseRightPane()
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.8
            color: pane.tokens.wBorder
        }
    }

    // ---- toolbar
    Rectangle {
        id: toolbar
        y: strip.height
        width: parent.width
        height: 38
        color: pane.tokens.wEditor
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
            width: parent.width - actions.width - 28
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: pane.hasItem ? pane.kindIcon(pane.item.kind) : "code"
                iconSet: "material"
                size: 15
                color: pane.tokens.wTextSecondary
            }
            DsText {
                objectName: "toolbarTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 40)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: pane.hasItem ? pane.item.title : ""
                textFormat: Text.PlainText
                size: 12.5
                font.weight: Font.DemiBold
                color: pane.tokens.wText
            }
            Rectangle {
                objectName: "toolbarDot"
                visible: pane.state.dirty
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: pane.tokens.wAccentText
            }
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            ArtifactToolbarAction {
                visible: pane.state.editable
                tokens: pane.tokens
                icon: "auto_awesome"
                label: "带当前文件问阿澄"
                onTapped: {
                    const at = toolbar.mapFromItem(null, Math.max(8, Math.min(pane.Window.width - 240,
                                                                               pane.Window.width - 248)), 80)
                    pane.askMenu(toolbar).popup(at.x, at.y)
                }
            }
            ArtifactToolbarAction {
                visible: pane.state.editable && pane.state.dirty
                tokens: pane.tokens
                icon: "undo"
                label: "还原未保存修改"
                onTapped: pane.state.revertActive()
            }
            ArtifactToolbarAction {
                visible: pane.state.editable
                enabled: pane.state.dirty
                tokens: pane.tokens
                icon: "save"
                label: "保存 · Ctrl+S"
                onTapped: pane.state.saveActive()
            }
            ArtifactToolbarAction {
                visible: paneModel.runnable
                tokens: pane.tokens
                icon: paneModel.activeRunning ? "schedule" : "play_arrow"
                accent: true
                label: "运行 · Ctrl+Enter"
                onTapped: pane.state.runActiveItem()
            }
            ArtifactToolbarAction {
                visible: paneModel.page && !paneModel.previewMode
                tokens: pane.tokens
                icon: "smart_display"
                accent: true
                label: "演示网页"
                onTapped: paneModel.showPreview()
            }
            ArtifactToolbarAction {
                visible: paneModel.page && paneModel.previewMode
                tokens: pane.tokens
                icon: "code"
                label: "返回代码"
                onTapped: paneModel.closePreview()
            }
            ArtifactToolbarAction {
                visible: paneModel.page && paneModel.previewMode
                tokens: pane.tokens
                icon: "refresh"
                label: "刷新演示"
                onTapped: paneModel.loadPreview()
            }
            ArtifactToolbarAction {
                tokens: pane.tokens
                icon: pane.state.outputOpen ? "expand_more" : "expand_less"
                label: pane.state.outputOpen ? "收起输出" : "展开输出"
                onTapped: pane.state.toggleOutput()
            }
        }
    }

    // The ask menu is made at its first opening and then kept.
    property Menu madeAskMenu: null
    function askMenu(host: Item): Menu {
        if (!pane.madeAskMenu)
            pane.madeAskMenu = askMenuComponent.createObject(host, { parent: host }) as Menu
        return pane.madeAskMenu
    }
    Component {
        id: askMenuComponent
        Menu {
            MenuItem {
                text: "解释这个文件"
                onTriggered: pane.state.askAboutFile("explain")
            }
            MenuItem {
                text: "检查问题并修复"
                onTriggered: pane.state.askAboutFile("fix")
            }
            MenuItem {
                text: "为这个文件生成测试"
                onTriggered: pane.state.askAboutFile("test")
            }
        }
    }

    // ---- body
    Item {
        id: body
        y: toolbar.y + toolbar.height
        width: parent.width
        height: parent.height - y - status.height - (pane.state.outputOpen ? 200 : 0)
        clip: true

        // 1. Nothing open.
        Column {
            objectName: "emptyState"
            visible: !pane.hasItem
            anchors.centerIn: parent
            spacing: 10
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 48
                height: 48
                radius: 12
                color: pane.tokens.wInset
                DsIcon {
                    anchors.centerIn: parent
                    name: "code"
                    iconSet: "material"
                    size: 24
                    color: pane.tokens.wTextSecondary
                }
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "还没有打开文件"
                size: 14
                font.weight: Font.DemiBold
                color: pane.tokens.wText
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "从左侧文件树打开，或让阿澄生成一个"
                size: 12
                color: pane.tokens.wTextSecondary
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                WbDialogButton {
                    tokens: pane.tokens
                    label: "新建文件"
                    onActivate: pane.state.createFile()
                }
                WbDialogButton {
                    tokens: pane.tokens
                    label: "让阿澄生成"
                    filled: true
                    onActivate: pane.state.askGenerate()
                }
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Ctrl + K 打开命令面板"
                size: 11
                color: pane.tokens.wTextTertiary
            }
        }

        // 2. The page preview.
        Repeater {
            model: pane.hasItem && paneModel.previewMode ? 1 : 0
            delegate: Rectangle {
                id: previewFrame
                objectName: "previewFrame"
                x: 8
                y: 8
                width: body.width - 16
                height: body.height - 16
                radius: 10
                color: pane.tokens.wPanel
                border.width: 0.8
                border.color: pane.tokens.wBorder
                clip: true
                Item {
                    id: previewHeader
                    width: parent.width
                    height: 28
                    Row {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "public"
                            iconSet: "material"
                            size: 13
                            color: pane.tokens.wTextSecondary
                        }
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "本机预览"
                            size: 11.5
                            font.weight: Font.DemiBold
                            color: pane.tokens.wText
                        }
                        DsText {
                            objectName: "previewAddress"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, previewFrame.width - 230)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: paneModel.previewUrl.length > 0 ? paneModel.previewUrl : "预览准备中…"
                            textFormat: Text.PlainText
                            size: 11
                            font.family: "monospace"
                            color: pane.tokens.wTextTertiary
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        ArtifactToolbarAction {
                            small: true
                            enabled: paneModel.previewUrl.length > 0
                            tokens: pane.tokens
                            icon: "open_in_new"
                            label: "在浏览器中打开"
                            onTapped: paneModel.openPreviewInBrowser()
                        }
                        ArtifactToolbarAction {
                            small: true
                            tokens: pane.tokens
                            icon: "refresh"
                            label: "刷新预览"
                            onTapped: paneModel.loadPreview()
                        }
                        ArtifactToolbarAction {
                            small: true
                            tokens: pane.tokens
                            icon: "close"
                            label: "关闭预览"
                            onTapped: paneModel.closePreview()
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 0.8
                        color: pane.tokens.wBorder
                    }
                }
                Item {
                    id: previewArea
                    y: previewHeader.height
                    width: parent.width
                    height: parent.height - y
                    DsSpinner {
                        objectName: "previewSpinner"
                        visible: paneModel.previewBody === "loading"
                        anchors.centerIn: parent
                    }
                    Repeater {
                        model: previewFrame.visible && paneModel.previewBody === "shown" && paneModel.webController !== null ? 1 : 0
                        delegate: PlatformWebView {
                            width: previewArea.width
                            height: previewArea.height
                            controller: paneModel.webController
                        }
                    }
                    Column {
                        objectName: "previewFailure"
                        visible: paneModel.previewBody === "failed"
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 40, 320)
                        spacing: 10
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 44
                            height: 44
                            radius: 12
                            color: pane.tokens.wInset
                            DsIcon {
                                anchors.centerIn: parent
                                name: paneModel.failureIcon
                                iconSet: "material"
                                size: 22
                                color: pane.tokens.wTextSecondary
                            }
                        }
                        DsText {
                            objectName: "failureTitle"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: paneModel.failureTitle
                            size: 14
                            font.weight: Font.DemiBold
                            color: pane.tokens.wText
                        }
                        DsText {
                            objectName: "failureDetail"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: paneModel.failureDetail
                            textFormat: Text.PlainText
                            size: 12
                            color: pane.tokens.wTextSecondary
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 8
                            WbDialogButton {
                                visible: paneModel.failureIcon === "lock"
                                tokens: pane.tokens
                                label: "去授权"
                                filled: true
                                onActivate: paneModel.loadPreview()
                            }
                            WbDialogButton {
                                visible: paneModel.failureIcon !== "lock"
                                tokens: pane.tokens
                                label: "重试"
                                onActivate: paneModel.loadPreview()
                            }
                            WbDialogButton {
                                visible: paneModel.failureIcon !== "lock" && paneModel.previewUrl.length > 0
                                tokens: pane.tokens
                                label: "在浏览器打开"
                                onActivate: paneModel.openPreviewInBrowser()
                            }
                        }
                    }
                }
            }
        }

        // 3 and 4. Pictures.
        LocalImage {
            visible: pane.hasItem && !paneModel.previewMode && pane.item.imagePath.length > 0
            anchors.centerIn: parent
            width: Math.min(parent.width - 24, implicitWidth)
            height: Math.min(parent.height - 24, implicitHeight)
            path: visible ? pane.item.imagePath : ""
        }
        Image {
            id: remoteImage
            visible: pane.hasItem && !paneModel.previewMode && pane.item.imagePath.length === 0
                     && pane.item.imageUrl.length > 0
            anchors.fill: parent
            anchors.margins: 12
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            source: visible ? pane.item.imageUrl : ""
            DsSpinner {
                visible: remoteImage.status === Image.Loading
                anchors.centerIn: parent
            }
            DsText {
                visible: remoteImage.status === Image.Error
                anchors.centerIn: parent
                text: "图片加载失败"
                size: 12
                color: pane.tokens.wTextSecondary
            }
        }

        // 5. The editor: line numbers beside the text, scrolled together.
        Repeater {
            model: pane.hasItem && !paneModel.previewMode && pane.item.imagePath.length === 0
                   && pane.item.imageUrl.length === 0 && pane.state.editable ? 1 : 0
            delegate: Item {
                id: editorBody
                objectName: "editorBody"
                width: body.width
                height: body.height

                // The workbench replaced the text: a tab change, revert, apply,
                // the chat's new version.
                readonly property int revision: pane.revision
                onRevisionChanged: editorBody.reload()
                Component.onCompleted: editorBody.reload()

                function reload(): void {
                    if (!pane.state.editable)
                        return
                    pane.loadingText = true
                    // Every line one 22-px row, as in the gutter; new lines take
                    // the format of the line they split from. The caret goes to
                    // the start, the view to the top, as with any new text.
                    if (paneModel.loadText(editor.textDocument, pane.state.activeText, pane.rowHeight)) {
                        editor.deselect()
                        editor.cursorPosition = 0
                        editorFlick.contentX = 0
                        editorFlick.contentY = 0
                    }
                    pane.loadingText = false
                    editorBody.cursorMoved()
                }
                // Line and column come from the document's blocks: no copy of
                // the text.
                function cursorMoved(): void {
                    const base = editor.cursorPosition === editor.selectionStart ? editor.selectionEnd
                                                                                 : editor.selectionStart
                    paneModel.updateCursorIn(editor.textDocument, editor.selectionStart, editor.selectionEnd,
                                             editor.selectionStart === editor.selectionEnd ? editor.cursorPosition : base)
                }
                // Scrolls the editor just enough to show the caret (its item's
                // place in the text field).
                function showCaret(caret: Item): void {
                    const left = editor.x + caret.x - editor.leftPadding
                    const right = editor.x + caret.x + caret.width + editor.rightPadding
                    const top = editor.y + caret.y - editor.topPadding
                    const bottom = editor.y + caret.y + caret.height + editor.bottomPadding
                    if (left < editorFlick.contentX)
                        editorFlick.contentX = Math.max(0, left)
                    else if (right > editorFlick.contentX + editorFlick.width)
                        editorFlick.contentX = Math.min(right - editorFlick.width,
                                                        editorFlick.contentWidth - editorFlick.width)
                    if (top < editorFlick.contentY)
                        editorFlick.contentY = Math.max(0, top)
                    else if (bottom > editorFlick.contentY + editorFlick.height)
                        editorFlick.contentY = Math.min(bottom - editorFlick.height,
                                                        editorFlick.contentHeight - editorFlick.height)
                }
                function syncGutter(): void {
                    if (pane.syncing)
                        return
                    pane.syncing = true
                    gutter.contentY = editorFlick.contentY - gutter.topMargin
                    pane.syncing = false
                }
                function syncEditor(): void {
                    if (pane.syncing)
                        return
                    pane.syncing = true
                    editorFlick.contentY = Math.max(0, gutter.contentY + gutter.topMargin)
                    pane.syncing = false
                }

                Rectangle {
                    id: gutterBack
                    width: 44
                    height: parent.height
                    color: Qt.rgba(1, 1, 1, 0.025)
                }
                ListView {
                    id: gutter
                    objectName: "gutter"
                    width: 44
                    height: parent.height
                    interactive: true
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    topMargin: 12
                    bottomMargin: 12
                    model: editor.lineCount
                    delegate: DsText {
                        required property int index
                        width: 36
                        height: pane.rowHeight
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        text: index + 1
                        size: 11
                        font.family: "monospace"
                        color: Qt.rgba(pane.tokens.wTextTertiary.r, pane.tokens.wTextTertiary.g,
                                       pane.tokens.wTextTertiary.b, 0.6)
                    }
                    onContentYChanged: editorBody.syncEditor()
                }
                Flickable {
                    id: editorFlick
                    x: 44
                    width: parent.width - 44
                    height: parent.height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    contentWidth: Math.max(width, editor.contentWidth + editor.leftPadding + editor.rightPadding)
                    contentHeight: editor.implicitHeight
                    onContentYChanged: editorBody.syncGutter()
                    // The text field is not tied to the view's size: each change
                    // of its width lays the whole document out again. It is made
                    // wide at once (every line starts at its left edge) and widens
                    // only when a line outgrows it, so neither opening a file with
                    // long lines nor typing along one changes it; the view scrolls
                    // over the longest line's width (contentWidth above).
                    TextArea {
                        id: editor
                        objectName: "editor"
                        readonly property real neededWidth: contentWidth + leftPadding + rightPadding
                        width: Math.max(editorFlick.width, Math.ceil(Math.max(1, neededWidth) / 65536) * 65536)
                        height: Math.max(editorFlick.height, implicitHeight)
                        font.family: "monospace"
                        font.pointSize: Theme.textPointSize(12.5, Theme.textScale)
                        // Code needs no ligatures or kerning: lines of plain
                        // scripts are laid out without the shaper, which is most
                        // of the cost of laying out a long file.
                        font.preferShaping: false
                        topPadding: 12
                        bottomPadding: 12
                        leftPadding: 10
                        rightPadding: 10
                        wrapMode: TextEdit.NoWrap
                        color: pane.tokens.wText
                        selectionColor: Qt.rgba(0.45, 0.5, 1, 0.35)
                        selectByMouse: true
                        persistentSelection: true
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        textFormat: TextEdit.PlainText
                        background: null
                        cursorDelegate: Rectangle {
                            id: caret
                            width: 2
                            color: pane.tokens.wAccentText
                            visible: editor.activeFocus
                            onXChanged: caret.follow()
                            onYChanged: caret.follow()
                            function follow(): void {
                                if (editor.activeFocus)
                                    editorBody.showCaret(caret)
                            }
                        }
                        // The workbench reads the text from the document (one
                        // copy, no script string of the whole file).
                        onTextChanged: {
                            if (!pane.loadingText)
                                paneModel.textEdited(editor.textDocument)
                            editorBody.cursorMoved()
                        }
                        onCursorPositionChanged: editorBody.cursorMoved()
                        onSelectionStartChanged: editorBody.cursorMoved()
                        onSelectionEndChanged: editorBody.cursorMoved()
                        Component.onCompleted: KitItems.drawOnlyLinesInView(editor)
                    }
                }
            }
        }

        // 6. Read-only text.
        Repeater {
            model: pane.hasItem && !paneModel.previewMode && pane.item.imagePath.length === 0
                   && pane.item.imageUrl.length === 0 && !pane.state.editable && pane.item.content.length > 0 ? 1 : 0
            delegate: ListView {
                id: readOnly
                objectName: "readOnlyView"
                width: body.width
                height: body.height
                topMargin: 12
                bottomMargin: 12
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: pane.item.content.split("\n")
                delegate: Row {
                    id: readRow
                    required property string modelData
                    required property int index
                    height: pane.rowHeight
                    DsText {
                        width: 36
                        height: pane.rowHeight
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        text: readRow.index + 1
                        size: 11
                        font.family: "monospace"
                        color: pane.tokens.wTextTertiary
                    }
                    Item {
                        width: 18
                        height: 1
                    }
                    TextEdit {
                        height: pane.rowHeight
                        verticalAlignment: Text.AlignVCenter
                        readOnly: true
                        selectByMouse: true
                        text: readRow.modelData.length > 0 ? readRow.modelData : " "
                        textFormat: TextEdit.PlainText
                        font.family: "monospace"
                        font.pointSize: Theme.textPointSize(12.5, Theme.textScale)
                        color: pane.tokens.wText
                    }
                }
            }
        }

        // 7. Nothing to show.
        Repeater {
            model: pane.hasItem && !paneModel.previewMode && pane.item.imagePath.length === 0
                   && pane.item.imageUrl.length === 0 && !pane.state.editable && pane.item.content.length === 0 ? 1 : 0
            delegate: Column {
                objectName: "noPreview"
                x: (body.width - width) / 2
                y: (body.height - height) / 2
                spacing: 8
                DsIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "description"
                    iconSet: "material"
                    size: 28
                    color: pane.tokens.wTextTertiary
                }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: pane.hasItem ? pane.item.title : ""
                    textFormat: Text.PlainText
                    size: 13
                    color: pane.tokens.wText
                }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: pane.item.kind === 2 ? "这类文件暂无正文预览，可在课程文件页查看解析结果" : "这类文件暂无正文预览"
                    size: 12
                    color: pane.tokens.wTextSecondary
                }
            }
        }
    }

    // ---- output panel
    Repeater {
        model: pane.state.outputOpen ? 1 : 0
        delegate: Rectangle {
            id: terminal
            objectName: "outputPanel"
            y: body.y + body.height
            width: pane.width
            height: 200
            color: pane.tokens.wPanel
            Rectangle {
                width: parent.width
                height: 0.8
                color: pane.tokens.wBorder
            }
            Item {
                id: terminalHeader
                width: parent.width
                height: 36
                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "terminal"
                        iconSet: "material"
                        size: 14
                        color: pane.tokens.wTextSecondary
                    }
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "输出"
                        size: 12
                        font.weight: Font.DemiBold
                        color: pane.tokens.wText
                    }
                    DsText {
                        objectName: "outputStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        text: paneModel.outputStatus
                        size: 11
                        color: paneModel.outputTone === "accent" ? pane.tokens.wAccentText
                             : paneModel.outputTone === "success" ? pane.tokens.wSuccess : pane.tokens.wTextTertiary
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    ArtifactToolbarAction {
                        tokens: pane.tokens
                        icon: "block"
                        label: "清空输出"
                        onTapped: paneModel.clearOutput()
                    }
                    ArtifactToolbarAction {
                        tokens: pane.tokens
                        icon: "expand_more"
                        label: "收起输出"
                        onTapped: pane.state.toggleOutput()
                    }
                }
            }
            Flickable {
                id: outputFlick
                y: terminalHeader.height
                x: 12
                width: parent.width - 24
                height: parent.height - y - 6
                clip: true
                contentHeight: outputText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: outputText
                    objectName: "outputText"
                    width: outputFlick.width
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    textFormat: TextEdit.PlainText
                    text: paneModel.outputText.length > 0 ? paneModel.outputText : paneModel.outputPlaceholder
                    font.family: "monospace"
                    font.pointSize: Theme.textPointSize(12, Theme.textScale)
                    color: paneModel.outputText.length > 0 ? pane.tokens.wText : pane.tokens.wTextTertiary
                }
            }
        }
    }

    // ---- status line
    Rectangle {
        id: status
        y: parent.height - height
        width: parent.width
        height: 26
        color: pane.tokens.wPanel
        Rectangle {
            width: parent.width
            height: 0.8
            color: pane.tokens.wBorder
        }
        Row {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: paneModel.activeRunning ? "schedule" : (pane.hasItem && pane.item.kind === 3 ? "check_circle" : "description")
                iconSet: "material"
                size: 12
                color: paneModel.activeRunning ? pane.tokens.wAccentText
                     : (pane.hasItem && pane.item.kind === 3 ? pane.tokens.wSuccess : pane.tokens.wTextTertiary)
            }
            DsText {
                objectName: "statusText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, status.width - statusRight.width - 60)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: !pane.hasItem ? "未打开文件" : pane.item.meta + (pane.state.dirty ? " · 未保存" : "")
                textFormat: Text.PlainText
                size: 11
                color: pane.tokens.wTextSecondary
            }
        }
        Row {
            id: statusRight
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            DsText {
                objectName: "cursorText"
                visible: pane.state.editable
                anchors.verticalCenter: parent.verticalCenter
                text: "Ln " + paneModel.line + ", Col " + paneModel.column
                size: 11
                color: pane.tokens.wTextSecondary
            }
            DsText {
                visible: pane.state.editable
                anchors.verticalCenter: parent.verticalCenter
                text: "UTF-8"
                size: 11
                color: pane.tokens.wTextSecondary
            }
            ArtifactStatusAction {
                id: statusAction
                visible: label.length > 0
                anchors.verticalCenter: parent.verticalCenter
                tokens: pane.tokens
                label: !pane.hasItem ? ""
                     : pane.item.kind === 0 ? "在笔记页打开"
                     : pane.item.kind === 1 ? "去复盘"
                     : pane.item.kind === 2 ? "课程文件页"
                     : pane.item.kind === 4 ? "在资源管理器打开"
                     : paneModel.runnable ? (paneModel.activeRunning ? "运行中" : "运行") : ""
                enabled: !(pane.hasItem && pane.item.kind === 3 && paneModel.activeRunning)
                onTapped: {
                    if (pane.item.kind === 3)
                        pane.state.runActiveItem()
                    else
                        pane.state.gotoActiveSource()
                }
            }
        }
    }
}
