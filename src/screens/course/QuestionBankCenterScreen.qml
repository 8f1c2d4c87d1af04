pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/question-banks": every bank of the student, importing one from a
// document, and practice on a ready bank over this page. Every rule is
// QuestionBankCenterState's; this file draws.
Item {
    id: page

    readonly property QuestionBankCenterState centerState: qbc
    readonly property color accent: "#6B7FD7"

    QuestionBankCenterState {
        id: qbc
    }
    Component.onCompleted: qbc.start()

    DsText {
        id: title
        objectName: "bankCenterTitle"
        x: 20
        y: 14
        text: "题库刷题"
        size: 22
        font.weight: Font.DemiBold
    }

    DsSpinner {
        objectName: "bankCenterLoading"
        visible: qbc.loading
        anchors.centerIn: parent
        size: 28
    }

    BoundListView {
        id: list
        objectName: "bankList"
        visible: !qbc.loading
        anchors.fill: parent
        anchors.topMargin: 60
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        spacing: 12
        model: qbc.banks
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: {
            if (contentY - originY < -70)
                qbc.refresh()
        }

        headerContent: Column {
            width: list.width
            spacing: 12
            bottomPadding: 12

            GlassLite {
                objectName: "importCard"
                width: parent.width
                padding: 18
                Column {
                    width: parent.parent.width - 36
                    spacing: 10
                    Row {
                        spacing: 10
                        Rectangle {
                            width: 40
                            height: 40
                            radius: 12
                            color: Qt.rgba(0.42, 0.5, 0.84, 0.14)
                            DsIcon { anchors.centerIn: parent; name: "upload_file"; size: 22; color: page.accent }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            DsText { text: "导入 Word 题库"; size: 16; font.weight: Font.DemiBold }
                            DsText { text: "支持 .doc / .docx / .txt，自动识别题目与答案"; size: 12; color: Theme.textSecondary }
                        }
                    }
                    Rectangle {
                        id: importButton
                        objectName: "importButton"
                        width: parent.width
                        height: 44
                        radius: 22
                        color: page.accent
                        opacity: importTap.pressed ? 0.8 : 1
                        DsText {
                            visible: !qbc.importing
                            anchors.centerIn: parent
                            text: "选择文件导入"
                            color: "white"
                            size: 15
                            font.weight: Font.DemiBold
                        }
                        DsSpinner { visible: qbc.importing; anchors.centerIn: parent; size: 18; color: "white" }
                        TapHandler { id: importTap; onTapped: qbc.pickAndImport() }
                    }
                }
            }

            Column {
                objectName: "bankEmptyState"
                visible: qbc.banks.count === 0
                width: parent.width
                topPadding: 40
                spacing: 8
                DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "quiz"; size: 56; color: Theme.textTertiary }
                DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "还没有题库"; size: 17; font.weight: Font.DemiBold }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: "导入 Word 题库开始刷题，\n或进入课程详情页生成 AI 题库"
                    size: 13
                    color: Theme.textSecondary
                }
            }
        }

        delegate: GlassLite {
            id: card
            required property double bankId
            required property string name
            required property bool imported
            required property string chip
            required property string subtitle
            required property bool generating

            objectName: "bankCard_" + bankId
            width: list.width
            height: 72

            Rectangle {
                id: icon
                x: 14
                y: 16
                width: 40
                height: 40
                radius: 12
                color: Qt.rgba(0.42, 0.5, 0.84, 0.14)
                DsIcon { anchors.centerIn: parent; name: card.imported ? "description" : "menu_book"; size: 22; color: page.accent }
            }
            Column {
                anchors.left: icon.right
                anchors.leftMargin: 12
                anchors.right: trailing.left
                anchors.rightMargin: 8
                anchors.verticalCenter: icon.verticalCenter
                spacing: 4
                Row {
                    width: parent.width
                    spacing: 6
                    DsText {
                        objectName: "bankName"
                        width: Math.min(implicitWidth, parent.width - chipBox.width - 6)
                        text: card.name
                        size: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Rectangle {
                        id: chipBox
                        anchors.verticalCenter: parent.verticalCenter
                        width: chipText.implicitWidth + 10
                        height: 18
                        radius: 5
                        color: Qt.rgba(0.42, 0.5, 0.84, 0.12)
                        DsText { id: chipText; anchors.centerIn: parent; text: card.chip; size: 11; color: page.accent }
                    }
                }
                DsText {
                    objectName: "bankSubtitle"
                    text: card.subtitle
                    size: 12.5
                    color: Theme.textSecondary
                }
            }
            Item {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: icon.verticalCenter
                width: 32
                height: 32
                // The bank is made on the server and the list shows what it
                // last loaded, so the spinner rests with the page's ambience.
                DsSpinner {
                    objectName: "bankGenerating_" + card.bankId
                    visible: card.generating
                    ambient: true
                    anchors.centerIn: parent
                    size: 18
                }
                Item {
                    objectName: "bankMore_" + card.bankId
                    visible: !card.generating
                    anchors.fill: parent
                    Rectangle { anchors.centerIn: parent; width: 26; height: 26; radius: 13; color: "transparent"; border.width: 1.5; border.color: Theme.textTertiary }
                    DsIcon { anchors.centerIn: parent; name: "more_horiz"; size: 18; color: Theme.textSecondary }
                    MouseArea { anchors.fill: parent; onClicked: qbc.showBankActions(card.bankId) }
                }
            }
            MouseArea {
                objectName: "bankTap_" + card.bankId
                z: -1
                width: card.width
                height: card.height
                onClicked: qbc.tapBank(card.bankId)
                onPressAndHold: qbc.showBankActions(card.bankId)
            }
        }
        footerContent: Item { width: list.width; height: 32 }
    }

    // The practice pass over the centre while there is one (a repeater of
    // one: Qt 6.4's Loader does not make a bound component).
    Repeater {
        model: qbc.practice !== null ? 1 : 0
        delegate: QuestionPracticeScreen {
            objectName: "practiceLayer"
            width: page.width
            height: page.height
            practice: qbc.practice
        }
    }
}
