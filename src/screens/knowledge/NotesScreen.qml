pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// "/notes": the student's notebook. Every rule is NotesScreenState's; this
// file draws the list, its empty views, the bars and the editor sheet.
Item {
    id: page

    readonly property NotesScreenState notesState: nls
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    NotesScreenState {
        id: nls
    }
    Component.onCompleted: nls.start()

    HaloBackground {
        anchors.fill: parent
        variant: 1
    }

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        objectName: "notesBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 6
        anchors.leftMargin: 16
        anchors.rightMargin: 156
        height: 52

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            NoteBarButton {
                objectName: nls.selectMode ? "exitSelectButton" : "backButton"
                icon: nls.selectMode ? "close" : "arrow_back"
                tip: nls.selectMode ? "退出多选" : "返回"
                onActivated: nls.selectMode ? nls.toggleSelectMode() : nls.goBack()
            }
            DsText {
                objectName: "notesTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: nls.selectMode ? nls.selectionTitle : "学习笔记"
                size: 20
                font.weight: Font.DemiBold
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            // The course filter stays while one is on, so that a filter
            // matching no note can still be cleared.
            visible: !nls.selectMode && (nls.anyVisible || nls.hasCourseFilter)

            NoteBarButton {
                objectName: "selectButton"
                visible: nls.anyVisible
                icon: "checklist"
                tip: "多选"
                onActivated: nls.toggleSelectMode()
            }
            NoteBarButton {
                objectName: "filterButton"
                icon: "filter_list"
                tip: "按课程筛选"
                tint: nls.hasCourseFilter ? page.accent : Theme.textPrimary
                onActivated: nls.showFilter()
            }
            NoteBarButton {
                id: deleteButton
                objectName: "deleteButton"
                visible: nls.anyVisible
                icon: "delete_outline"
                tip: "删除"
                // Only the landing point of the flying cards.
            }
        }

        Item {
            objectName: "selectAllButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: nls.selectMode
            width: selectAllText.implicitWidth + 20
            height: 36

            DsText {
                id: selectAllText
                anchors.centerIn: parent
                text: nls.allSelected ? "取消全选" : "全选"
                size: 15
                color: page.accent
            }
            TapHandler {
                onTapped: nls.selectAll()
            }
        }
    }

    // ---- search field ------------------------------------------------------
    Rectangle {
        id: search
        objectName: "searchField"
        visible: !nls.selectMode
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: visible ? 42 : 0
        radius: 12
        color: Theme.inputBg
        border.width: searchInput.activeFocus ? 1.5 : 1
        border.color: searchInput.activeFocus ? page.accent : Theme.cardBorderColor

        DsIcon {
            id: searchIcon
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 18
            color: Theme.textTertiary
        }
        DsText {
            x: searchIcon.x + searchIcon.width + 8
            anchors.verticalCenter: parent.verticalCenter
            visible: searchInput.text.length === 0
            text: "搜索笔记..."
            color: Theme.textTertiary
        }
        TextInput {
            id: searchInput
            objectName: "searchInput"
            x: searchIcon.x + searchIcon.width + 8
            width: parent.width - x - 12
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            color: Theme.textPrimary
            selectionColor: page.accent
            font.pixelSize: Theme.textSize(14, Theme.textScale)
            text: nls.searchText
            onTextEdited: nls.searchText = text
        }
    }

    // ---- content -----------------------------------------------------------
    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: search.bottom
        anchors.topMargin: 10
        anchors.bottom: batchBar.visible ? batchBar.top : parent.bottom

        DsSpinner {
            objectName: "notesLoading"
            visible: nls.loading
            running: visible
            anchors.centerIn: parent
            size: 28
        }

        Column {
            objectName: "notesEmpty"
            visible: !nls.loading && !nls.anyVisible
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            spacing: 10

            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "sticky_note_2"; size: 56; color: page.accent }
            DsText {
                objectName: "emptyHeadline"
                anchors.horizontalCenter: parent.horizontalCenter
                text: nls.emptyHeadline
                size: 19
                font.weight: Font.DemiBold
            }
            DsText {
                objectName: "emptyLine"
                anchors.horizontalCenter: parent.horizontalCenter
                text: nls.emptyLine
                color: Theme.textSecondary
            }
            Item { width: 1; height: 8; visible: nls.emptyOffersTemplates }
            DsText {
                visible: nls.emptyOffersTemplates
                anchors.horizontalCenter: parent.horizontalCenter
                text: "从模板开始"
                size: 13
                color: Theme.textTertiary
            }
            Row {
                visible: nls.emptyOffersTemplates
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                DsButton { objectName: "templateClass"; label: "课堂笔记"; variant: "secondary"; onPressed: nls.newFromTemplate(0) }
                DsButton { objectName: "templateMistake"; label: "错题整理"; variant: "secondary"; onPressed: nls.newFromTemplate(1) }
                DsButton { objectName: "templateReading"; label: "读书摘录"; variant: "secondary"; onPressed: nls.newFromTemplate(2) }
            }
        }

        BoundListView {
            id: list
            objectName: "notesList"
            visible: !nls.loading && nls.anyVisible
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 12
            cacheBuffer: 400
            model: nls.notes
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: {
                if (contentY - originY < -70)
                    nls.reload()
            }

            section.property: "section"
            section.delegate: Qt.createComponent("NoteSectionHeading.qml", Component.PreferSynchronous, list)
            footerContent: Item { width: list.width; height: 80 }

            delegate: Item {
                id: row

                required property int index
                required property double noteId
                required property string title
                required property string dateText
                required property string preview
                required property var images
                required property bool pinned
                required property bool hasAtom
                required property string atomText
                required property var tags
                required property bool selected

                objectName: "noteRow_" + noteId
                width: list.width
                height: face.implicitHeight
                // The list keeps the rows of the cards it holds when a search
                // changes, and moves the others in runs.
                Component.onCompleted: nls.notes.cardMade(noteId)
                Component.onDestruction: {
                    if (nls)
                        nls.notes.cardGone(noteId)
                }

                FadeSlideIn {
                    width: row.width
                    height: row.height
                    // The entrance takes it once, when the card is made: its
                    // place in the whole list then (a search moves the rows
                    // of the cards that stay; they do not enter again).
                    delay: 35 * row.index
                    duration: 420
                    offset: Qt.point(0, 14)

                    // Outside the select mode the card can be swiped away.
                    SpringSwipeTrigger {
                        id: swipe
                        objectName: "noteSwipe_" + row.noteId
                        visible: !nls.selectMode
                        width: row.width
                        height: row.height
                        // Made only while the card is dragged off its place.
                        background: Repeater {
                            model: swipe.offset !== 0 ? 1 : 0
                            delegate: Rectangle {
                                anchors.fill: parent
                                radius: 14
                                color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.14)
                                DsIcon { x: 20; anchors.verticalCenter: parent.verticalCenter; name: "delete"; size: 22; color: page.danger }
                                DsIcon { anchors.right: parent.right; anchors.rightMargin: 20; anchors.verticalCenter: parent.verticalCenter; name: "delete"; size: 22; color: page.danger }
                            }
                        }
                        onTrigger: (rect, direction) => {
                            const laidOut = deleteButton.visible && deleteButton.width > 0
                            nls.flyToDelete(row.noteId, flying.sceneRect(rect), laidOut, flying.centreOf(deleteButton))
                        }

                        SpringPress {
                            objectName: "noteCard_" + row.noteId
                            width: swipe.width
                            height: swipe.height
                            pressedScale: 0.97
                            onTap: nls.editNote(row.noteId)
                            onLongPress: nls.showOptions(row.noteId)
                            NoteCardView {
                                id: face
                                width: row.width
                                title: row.title
                                dateText: row.dateText
                                preview: row.preview
                                images: row.images
                                pinned: row.pinned
                                hasAtom: row.hasAtom
                                atomText: row.atomText
                                tags: row.tags
                                onImageTapped: (i) => nls.previewImages(page, row.images, i)
                            }
                        }
                    }

                    // The select mode's card is made only in that mode, so a
                    // card that comes into sight (a scroll, a search) builds
                    // one face, not two.
                    Repeater {
                        model: nls.selectMode ? 1 : 0
                        delegate: SpringPress {
                            objectName: "noteSelectCard_" + row.noteId
                            width: row.width
                            height: row.height
                            pressedScale: 0.97
                            tappable: nls.selectMode
                            onTap: nls.toggleSelect(row.noteId)
                            NoteCardView {
                                width: row.width
                                height: row.height
                                title: row.title
                                dateText: row.dateText
                                preview: row.preview
                                images: row.images
                                pinned: row.pinned
                                hasAtom: row.hasAtom
                                atomText: row.atomText
                                tags: row.tags
                                selectMode: true
                                selected: row.selected
                            }
                        }
                    }
                }
            }
        }

        FlyingCardLayer {
            id: flying
            anchors.fill: parent
            flights: nls.flights
            face: Component {
                NoteCardView {
                    property double flyingItemId
                    readonly property var card: nls.notes.card(flyingItemId)
                    title: card.title || ""
                    dateText: card.dateText || ""
                    preview: card.preview || ""
                    images: card.images || []
                    pinned: card.pinned || false
                    hasAtom: card.hasAtom || false
                    atomText: card.atomText || ""
                    tags: card.tags || []
                }
            }
        }
    }

    // ---- floating pencil ---------------------------------------------------
    Rectangle {
        objectName: "newNoteButton"
        visible: !nls.selectMode
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        radius: 18
        color: page.accent
        DsIcon { anchors.centerIn: parent; name: "edit"; size: 24; color: "white" }
        TapHandler { onTapped: nls.newNote() }
        LazyTip {
            tipText: "新笔记"
            // Not over the sheet the button has opened.
            shown: penHover.hovered && nls.editor === null
        }
        HoverHandler { id: penHover }
    }

    // ---- batch bar (select mode) -------------------------------------------
    Rectangle {
        id: batchBar
        objectName: "batchBar"
        visible: nls.selectMode
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 68
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor

        DsText {
            objectName: "batchCount"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: nls.batchCountText
            size: 15
        }
        Rectangle {
            id: batchDelete
            objectName: "batchDeleteButton"
            readonly property bool active: nls.canBatchDelete
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: batchRow.implicitWidth + 32
            height: 40
            radius: 20
            color: page.danger
            opacity: active || nls.batchDeleting ? 1 : 0.4

            Row {
                id: batchRow
                anchors.centerIn: parent
                spacing: 6
                DsSpinner { visible: nls.batchDeleting; running: visible; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsIcon { visible: !nls.batchDeleting; name: "delete"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "删除选中"
                    color: "white"
                    size: 15
                }
            }
            TapHandler {
                enabled: batchDelete.active
                onTapped: nls.confirmBatchDelete()
            }
        }
    }

    // ---- the editor sheet --------------------------------------------------
    NoteEditorSheet {
        anchors.fill: parent
        visible: nls.editor !== null
        editor: nls.editor
        notesState: nls
    }
}
