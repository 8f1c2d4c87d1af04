pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// The note editor sheet over the notes list: title, course and
// knowledge-point chips, the text, the images and "保存". A tap outside it
// closes it without saving, after asking when something was changed. Every
// rule is NoteEditorState's.
Item {
    id: sheet

    property NoteEditorState editor: null
    property NotesScreenState notesState: null
    readonly property color accent: "#6B7FD7"

    // The barrier: a tap outside closes the sheet.
    Rectangle {
        id: barrier
        objectName: "editorBarrier"
        anchors.fill: parent
        color: "#66000000"
        // Takes every press the sheet leaves, so nothing beneath sees it;
        // only a click outside the sheet closes it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
            onClicked: mouse => {
                if (mouse.button !== Qt.LeftButton || sheet.editor === null || sheet.editor.picker !== null)
                    return
                const at = panel.mapFromItem(barrier, mouse.x, mouse.y)
                if (at.x < 0 || at.y < 0 || at.x > panel.width || at.y > panel.height)
                    sheet.editor.dismiss()
            }
        }
    }

    BrenSheet {
        id: panel
        objectName: "editorPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 680)
        height: Math.min(parent.height - 40, form.implicitHeight + 40)

        // Taps on the panel stay on it.
        TapHandler {}

        Flickable {
            anchors.fill: parent
            anchors.margins: 20
            anchors.topMargin: 10
            contentHeight: form.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: form
                width: parent.width
                spacing: 14

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 36
                    height: 5
                    radius: 2.5
                    color: Theme.textQuaternary
                }

                Item {
                    width: form.width
                    height: 32
                    DsText {
                        objectName: "editorHeadline"
                        anchors.verticalCenter: parent.verticalCenter
                        text: sheet.editor ? sheet.editor.headline : ""
                        size: 19
                        font.weight: Font.DemiBold
                    }
                    NoteBarButton {
                        objectName: "editorClose"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "close"
                        tip: "关闭"
                        onActivated: sheet.editor.close()
                    }
                }

                Rectangle {
                    width: form.width
                    height: 44
                    radius: 12
                    color: Theme.inputBg
                    border.width: titleInput.activeFocus ? 1.5 : 1
                    border.color: titleInput.activeFocus ? sheet.accent : Theme.cardBorderColor
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.IBeamCursor
                        onPressed: (mouse) => {
                            const at = mapToItem(titleInput, mouse.x, mouse.y)
                            titleInput.forceActiveFocus()
                            titleInput.cursorPosition = titleInput.positionAt(at.x, at.y)
                        }
                    }
                    DsText {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        visible: titleInput.text.length === 0
                        text: "标题"
                        color: Theme.textTertiary
                        size: 15
                    }
                    TextInput {
                        id: titleInput
                        objectName: "titleInput"
                        x: 14
                        width: parent.width - 28
                        height: parent.height
                        verticalAlignment: TextInput.AlignVCenter
                        clip: true
                        color: Theme.textPrimary
                        selectionColor: sheet.accent
                        font.pixelSize: Theme.textSize(15, Theme.textScale)
                        font.weight: Font.DemiBold
                        text: sheet.editor ? sheet.editor.title : ""
                        onTextEdited: sheet.editor.title = text
                    }
                }

                Flow {
                    width: form.width
                    spacing: 8

                    NoteLinkChip {
                        objectName: "courseChip"
                        icon: "menu_book"
                        label: sheet.editor ? sheet.editor.courseChipText : ""
                        linked: sheet.editor !== null && sheet.editor.courseLinked
                        onActivated: sheet.editor.pickCourse()
                    }
                    NoteLinkChip {
                        objectName: "atomChip"
                        icon: "link"
                        maxWidth: 220
                        label: sheet.editor ? sheet.editor.atomChipText : ""
                        linked: sheet.editor !== null && sheet.editor.atomLinked
                        onActivated: sheet.editor.pickAtom()
                    }
                }

                Rectangle {
                    id: contentBox
                    objectName: "contentBox"
                    readonly property real lineHeight: Theme.textSize(14, Theme.textScale) * 1.45
                    width: form.width
                    height: Math.max(4, Math.min(8, contentInput.lineCount)) * lineHeight + 24
                    radius: 12
                    color: Theme.inputBg
                    border.width: contentInput.activeFocus ? 1.5 : 1
                    border.color: contentInput.activeFocus ? sheet.accent : Theme.cardBorderColor

                    // A press on the box's margin puts the cursor at the
                    // nearest place of the text (inside, the text takes it).
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.IBeamCursor
                        onPressed: (mouse) => {
                            const at = mapToItem(contentInput, mouse.x, mouse.y)
                            contentInput.forceActiveFocus()
                            contentInput.cursorPosition = contentInput.positionAt(at.x, at.y)
                        }
                    }
                    DsText {
                        x: 14
                        y: 12
                        visible: contentInput.text.length === 0
                        text: "写点什么..."
                        color: Theme.textTertiary
                    }
                    Flickable {
                        id: contentFlick
                        x: 14
                        y: 12
                        width: parent.width - 28
                        height: parent.height - 24
                        contentHeight: contentInput.height
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds

                        TextEdit {
                            id: contentInput
                            objectName: "contentInput"
                            width: contentFlick.width
                            // The whole box takes clicks, not only the lines
                            // written so far.
                            height: Math.max(contentHeight, contentFlick.height)
                            wrapMode: TextEdit.Wrap
                            color: Theme.textPrimary
                            selectionColor: sheet.accent
                            font.pixelSize: Theme.textSize(14, Theme.textScale)
                            textFormat: TextEdit.PlainText
                            text: sheet.editor ? sheet.editor.content : ""
                            onTextChanged: {
                                if (sheet.editor && text !== sheet.editor.content)
                                    sheet.editor.content = text
                            }
                        }
                    }
                }

                // The images: a tile per image, then the add tile below 9.
                Flow {
                    objectName: "imageSection"
                    width: form.width
                    spacing: 10

                    Repeater {
                        model: sheet.editor ? sheet.editor.images : []
                        delegate: Item {
                            id: tile
                            required property string modelData
                            required property int index
                            objectName: "imageTile_" + index
                            width: 64
                            height: 64

                            Rectangle {
                                anchors.fill: parent
                                radius: 10
                                color: Theme.inputBg
                                clip: true
                                NetworkImage {
                                    id: picture
                                    anchors.fill: parent
                                    url: tile.modelData
                                    resolve: true
                                    fadeMs: 200
                                }
                                DsSpinner {
                                    anchors.centerIn: parent
                                    size: 14
                                    visible: picture.status === Image.Loading
                                    running: visible
                                }
                                DsIcon {
                                    anchors.centerIn: parent
                                    visible: picture.failed
                                    name: "photo"
                                    size: 22
                                    color: Theme.textQuaternary
                                }
                                TapHandler {
                                    onTapped: sheet.notesState.previewImages(sheet, sheet.editor.images, tile.index)
                                }
                            }
                            Rectangle {
                                objectName: "removeImage_" + tile.index
                                x: parent.width - 14
                                y: -6
                                width: 20
                                height: 20
                                radius: 10
                                color: "#CC1C1C1E"
                                DsIcon { anchors.centerIn: parent; name: "close"; size: 12; color: "white" }
                                TapHandler { onTapped: sheet.editor.removeImage(tile.index) }
                            }
                        }
                    }

                    Rectangle {
                        objectName: "addImageTile"
                        visible: sheet.editor !== null && sheet.editor.canAddImage
                        width: 64
                        height: 64
                        radius: 10
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.cardBorderColor

                        readonly property bool busy: sheet.editor !== null && (sheet.editor.uploading || sheet.editor.recognizing)
                        Column {
                            anchors.centerIn: parent
                            spacing: 3
                            visible: !parent.busy
                            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "photo_camera"; size: 20; color: Theme.textTertiary }
                            DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "拍照/选图"; size: 10; color: Theme.textTertiary }
                        }
                        DsSpinner {
                            anchors.centerIn: parent
                            visible: parent.busy
                            running: visible
                            size: 18
                        }
                        TapHandler {
                            enabled: sheet.editor !== null && !sheet.editor.uploading
                            onTapped: sheet.editor.pickImageSource()
                        }
                    }
                }

                DsButton {
                    objectName: "saveButton"
                    width: form.width
                    expand: true
                    label: "保存"
                    loading: sheet.editor !== null && sheet.editor.saving
                    onPressed: sheet.editor.save()
                }
            }
        }
    }

    // The recognised text of an image, offered as note text.
    Rectangle {
        objectName: "recognitionDialog"
        anchors.fill: parent
        visible: sheet.editor !== null && sheet.editor.offeringText
        color: "#55000000"
        TapHandler {}

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            height: dialogColumn.implicitHeight + 40
            radius: 16
            color: Theme.surfaceElevated
            border.width: 1
            border.color: Theme.cardBorderColor

            Column {
                id: dialogColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 14
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "图片识别结果"
                    size: 17
                    font.weight: Font.DemiBold
                }
                Flickable {
                    width: dialogColumn.width
                    height: Math.min(240, offered.implicitHeight)
                    contentHeight: offered.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    DsText {
                        id: offered
                        objectName: "offeredText"
                        width: dialogColumn.width
                        text: sheet.editor ? sheet.editor.offeredText : ""
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    DsButton { objectName: "keepImageOnly"; label: "只存图片"; variant: "secondary"; onPressed: sheet.editor.answerOffer(false) }
                    DsButton { objectName: "turnIntoText"; label: "转成文字"; onPressed: sheet.editor.answerOffer(true) }
                }
            }
        }
    }

    // The knowledge-point picker over the sheet.
    NoteAtomPicker {
        anchors.fill: parent
        visible: sheet.editor !== null && sheet.editor.picker !== null
        editor: sheet.editor
        picker: sheet.editor ? sheet.editor.picker : null
    }
}
