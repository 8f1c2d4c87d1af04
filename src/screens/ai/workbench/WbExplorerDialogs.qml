pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The explorer's dialogs over the workbench: the workspace picker, the
// question before a switch with unsaved tabs, the root row's folder menu,
// the new-folder and new-file dialogs and the command palette. Each shows
// while the workbench state says so.
Item {
    id: dialogs

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    readonly property color danger: "#C75B5B"

    // The workspace picker.
    Repeater {
        model: dialogs.state.pickerOpen ? 1 : 0
        delegate: WbModal {
            anchors.fill: dialogs
            objectName: "workspacePicker"
            tokens: dialogs.tokens
            title: "选择工作区"
            boxWidth: 400
            onDismissed: dialogs.state.answerPicker("")
            Component.onCompleted: forceActiveFocus()

            Repeater {
                model: dialogs.state.pickerChoices
                delegate: WbActivatable {
                    id: choice
                    required property wbFolderChoice modelData
                    objectName: "pickerChoice_" + choice.modelData.name
                    // The list goes before its rows are unparented.
                    width: parent ? parent.width : 0
                    height: choice.modelData.path.length > 0 ? 44 : 34
                    radius: 8
                    semanticLabel: choice.modelData.name
                    onActivate: dialogs.state.answerPicker(choice.modelData.id)
                    Item {
                        width: choice.width
                        height: choice.height
                        DsIcon {
                            id: radio
                            x: 4
                            anchors.verticalCenter: parent.verticalCenter
                            name: choice.modelData.active ? "radio_button_checked" : "radio_button_unchecked"
                            iconSet: "material"
                            size: 16
                            color: choice.modelData.active ? dialogs.tokens.wAccentText : dialogs.tokens.wTextTertiary
                        }
                        Column {
                            anchors.left: radio.right
                            anchors.leftMargin: 10
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            DsText {
                                width: parent.width
                                text: choice.modelData.name
                                textFormat: Text.PlainText
                                size: 13
                                color: dialogs.tokens.wText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            DsText {
                                visible: choice.modelData.path.length > 0
                                width: parent.width
                                text: choice.modelData.path
                                textFormat: Text.PlainText
                                size: 10.5
                                color: dialogs.tokens.wTextTertiary
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 0.8
                color: dialogs.tokens.wBorder
            }
            WbActivatable {
                id: other
                objectName: "pickerChoose"
                width: parent.width
                height: 34
                radius: 8
                semanticLabel: "选择其他文件夹…"
                onActivate: dialogs.state.answerPicker("choose")
                Row {
                    x: 4
                    height: other.height
                    spacing: 10
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "folder_open"
                        iconSet: "material"
                        size: 16
                        color: dialogs.tokens.wAccentText
                    }
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "选择其他文件夹…"
                        size: 13
                        color: dialogs.tokens.wAccentText
                    }
                }
            }
        }
    }

    // The question before switching with unsaved tabs.
    Repeater {
        model: dialogs.state.switchQuestion.length > 0 ? 1 : 0
        delegate: WbModal {
            anchors.fill: dialogs
            objectName: "switchQuestion"
            tokens: dialogs.tokens
            title: "切换工作区"
            boxWidth: 380
            onDismissed: dialogs.state.answerSwitch(false)
            Component.onCompleted: forceActiveFocus()
            DsText {
                width: parent.width
                wrapMode: Text.Wrap
                text: dialogs.state.switchQuestion
                size: 13
                color: dialogs.tokens.wTextSecondary
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                WbDialogButton {
                    tokens: dialogs.tokens
                    label: "取消"
                    onActivate: dialogs.state.answerSwitch(false)
                }
                WbDialogButton {
                    tokens: dialogs.tokens
                    label: "保存并切换"
                    filled: true
                    onActivate: dialogs.state.answerSwitch(true)
                }
            }
        }
    }

    // The root row's folder menu.
    Repeater {
        model: dialogs.state.folderMenuOpen ? 1 : 0
        delegate: FocusScope {
            anchors.fill: dialogs
            z: 100
            focus: true
            Component.onCompleted: forceActiveFocus()
            Keys.onEscapePressed: dialogs.state.answerFolderMenu(false)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: dialogs.state.answerFolderMenu(false)
            }
            Rectangle {
                objectName: "folderMenu"
                readonly property point at: dialogs.mapFromItem(null, dialogs.state.folderMenuAt.x, dialogs.state.folderMenuAt.y)
                x: Math.min(at.x, dialogs.width - width - 4)
                y: Math.min(at.y, dialogs.height - height - 4)
                width: menuText.implicitWidth + 28
                height: 36
                radius: 8
                color: dialogs.tokens.wRaised
                border.width: 0.8
                border.color: dialogs.tokens.wBorderStrong
                DsText {
                    id: menuText
                    anchors.centerIn: parent
                    text: "从工作区移除（不删磁盘文件）"
                    size: 12.5
                    color: dialogs.tokens.wText
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: dialogs.state.answerFolderMenu(true)
                }
            }
        }
    }

    // New folder.
    Repeater {
        model: dialogs.state.newFolderDialog !== null ? 1 : 0
        delegate: WbModal {
            id: folderModal
            anchors.fill: dialogs
            readonly property WbNewFolderDialog form: dialogs.state.newFolderDialog
            objectName: "newFolderDialog"
            tokens: dialogs.tokens
            title: "新建文件夹"
            boxWidth: 440
            onDismissed: folderModal.form.cancel()
            Component.onCompleted: nameField.forceActiveFocus()

            TextField {
                id: nameField
                objectName: "folderNameField"
                width: parent.width
                maximumLength: 20
                placeholderText: "文件夹名称"
                placeholderTextColor: dialogs.tokens.wTextTertiary
                color: dialogs.tokens.wText
                font.pixelSize: 13
                text: folderModal.form ? folderModal.form.name : ""
                onTextEdited: folderModal.form.name = text
                background: Rectangle {
                    radius: 8
                    color: dialogs.tokens.wInset
                    border.width: 0.8
                    border.color: nameField.activeFocus ? dialogs.tokens.wAccentText : dialogs.tokens.wBorder
                }
                rightPadding: 48
                DsText {
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: nameField.length + "/20"
                    size: 11
                    color: dialogs.tokens.wTextTertiary
                }
            }
            DsText {
                text: folderModal.form ? folderModal.form.locationLabel : ""
                size: 12
                color: dialogs.tokens.wTextSecondary
            }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: folderModal.form ? folderModal.form.drives : []
                    delegate: Rectangle {
                        id: driveChip
                        required property string modelData
                        readonly property bool current: folderModal.form && folderModal.form.activeDrive === driveChip.modelData
                        objectName: "driveChip_" + driveChip.modelData
                        width: driveText.implicitWidth + 20
                        height: 26
                        radius: 13
                        color: current ? Qt.rgba(dialogs.tokens.wAccentText.r, dialogs.tokens.wAccentText.g,
                                                 dialogs.tokens.wAccentText.b, 0.18) : dialogs.tokens.wInset
                        border.width: 0.8
                        border.color: current ? dialogs.tokens.wAccentText : dialogs.tokens.wBorder
                        DsText {
                            id: driveText
                            anchors.centerIn: parent
                            text: driveChip.modelData
                            size: 12
                            color: driveChip.current ? dialogs.tokens.wAccentText : dialogs.tokens.wTextSecondary
                        }
                        TapHandler {
                            onTapped: folderModal.form.pickDrive(driveChip.modelData)
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: 28
                DsText {
                    objectName: "folderLocation"
                    anchors.left: parent.left
                    anchors.right: chooseButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: folderModal.form ? folderModal.form.locationText : ""
                    textFormat: Text.PlainText
                    size: 12
                    color: dialogs.tokens.wText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                WbDialogButton {
                    id: chooseButton
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    tokens: dialogs.tokens
                    label: "选择位置…"
                    onActivate: folderModal.form.chooseLocation()
                }
            }
            DsText {
                objectName: "folderError"
                visible: !!folderModal.form && folderModal.form.error.length > 0
                width: parent.width
                text: folderModal.form ? folderModal.form.error : ""
                size: 12
                color: dialogs.danger
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                WbDialogButton {
                    tokens: dialogs.tokens
                    label: "取消"
                    onActivate: folderModal.form.cancel()
                }
                WbDialogButton {
                    tokens: dialogs.tokens
                    label: "创建"
                    filled: true
                    enabled: !!folderModal.form && !folderModal.form.busy
                    onActivate: folderModal.form.create()
                }
            }
        }
    }

    // New code file.
    Repeater {
        model: dialogs.state.newFileDialog !== null ? 1 : 0
        delegate: WbModal {
            id: fileModal
            anchors.fill: dialogs
            readonly property WbNewFileDialog form: dialogs.state.newFileDialog
            objectName: "newFileDialog"
            tokens: dialogs.tokens
            title: "新建代码文件"
            boxWidth: 420
            onDismissed: fileModal.form.cancel()
            Component.onCompleted: fileField.forceActiveFocus()

            DsText {
                text: "文件名"
                size: 12
                color: dialogs.tokens.wTextSecondary
            }
            TextField {
                id: fileField
                objectName: "fileNameField"
                width: parent.width
                placeholderText: "例如 hello.py"
                placeholderTextColor: dialogs.tokens.wTextTertiary
                color: dialogs.tokens.wText
                font.pixelSize: 13
                text: fileModal.form ? fileModal.form.name : ""
                onTextEdited: fileModal.form.name = text
                onAccepted: fileModal.form.create()
                background: Rectangle {
                    radius: 8
                    color: dialogs.tokens.wInset
                    border.width: 0.8
                    border.color: fileField.activeFocus ? dialogs.tokens.wAccentText : dialogs.tokens.wBorder
                }
            }
            DsText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "支持 Python、JavaScript、PowerShell、批处理及常见文本格式。"
                size: 11.5
                color: dialogs.tokens.wTextTertiary
            }
            DsText {
                objectName: "fileError"
                visible: !!fileModal.form && fileModal.form.error.length > 0
                width: parent.width
                text: fileModal.form ? fileModal.form.error : ""
                size: 12
                color: dialogs.danger
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                WbDialogButton {
                    tokens: dialogs.tokens
                    label: "取消"
                    onActivate: fileModal.form.cancel()
                }
                WbDialogButton {
                    tokens: dialogs.tokens
                    label: "创建"
                    filled: true
                    enabled: !!fileModal.form && !fileModal.form.busy
                    onActivate: fileModal.form.create()
                }
            }
        }
    }

    // The command palette, made afresh at each opening.
    Repeater {
        model: dialogs.state.paletteOpen ? 1 : 0
        delegate: WbCommandPalette {
            anchors.fill: dialogs
            tokens: dialogs.tokens
            onAnswered: (id) => dialogs.state.answerPalette(id)
        }
    }
}
