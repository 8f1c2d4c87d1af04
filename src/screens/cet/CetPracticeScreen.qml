pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// "/cet/practice": the word quiz, one item at a time — choice, sentence
// choice, sentence fill and spelling — with the reveal card, the next button
// and the closing dialog. Every rule is CetPracticeController's; this file
// draws.
Item {
    id: page

    property string level: "CET4"
    property var words: []
    property var title
    property string quizType: "choice"

    readonly property CetPracticeController practice: ctl
    readonly property color brandColor: "#6B7FD7"


    CetPracticeController {
        id: ctl
        level: page.level
        words: page.words
        title: page.title
        quizType: page.quizType
        onChanged: page.showState()
    }
    Component.onCompleted: {
        ctl.start()
        page.showState()
    }

    // ---- top bar ----------------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52

        Item {
            objectName: "cetPracticeBack"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            DsIcon {
                anchors.centerIn: parent
                name: "back"
                size: 20
                color: Theme.textPrimary
            }
            TapHandler {
                onTapped: ctl.back()
            }
        }
        DsText {
            objectName: "cetPracticeTitle"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 140)
            elide: Text.ElideRight
            text: ctl.titleText
            size: 17
            font.weight: Font.DemiBold
        }
    }

    // ---- progress ---------------------------------------------------------
    Rectangle {
        id: track
        objectName: "cetPracticeProgress"
        anchors.top: bar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 40, 680)
        height: 5
        radius: 2.5
        color: Theme.inputBg
        Rectangle {
            objectName: "cetPracticeProgressFill"
            width: track.width * ctl.progress
            height: parent.height
            radius: 2.5
            color: page.brandColor
            Behavior on width {
                NumberAnimation { duration: 220; easing: Motion.pageCover }
            }
        }
    }

    DsText {
        objectName: "cetPracticeEmpty"
        anchors.centerIn: parent
        visible: ctl.itemCount === 0
        text: "没有可以练习的单词，返回后再试"
        size: 14
        color: Theme.textSecondary
    }

    // ---- the current item -------------------------------------------------
    // The shown pane follows the state; a new item gets a new pane that
    // cross-fades with the old one over 260 ms. Only the new one takes input.
    Item {
        id: stage
        visible: ctl.itemCount > 0
        anchors.top: track.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    property CetQuizItemPane shownPane: null
    Component {
        id: paneMaker
        CetQuizItemPane {
            anchors.fill: parent
            practice: ctl
        }
    }
    function showState() {
        if (ctl.itemCount === 0)
            return
        if (!page.shownPane || page.shownPane.index !== ctl.index) {
            const old = page.shownPane
            page.shownPane = paneMaker.createObject(stage, {objectName: "cetPracticeItem", index: ctl.index})
            if (old) {
                old.objectName = "cetPracticeOutgoing"
                old.leave()
                page.shownPane.enter()
            }
        }
        const pane = page.shownPane
        pane.item = ctl.item
        pane.answered = ctl.answered
        pane.selected = ctl.selected
        pane.showHint = ctl.showHint
        pane.exampleLoading = ctl.exampleLoading
        pane.submitting = ctl.submitting
        pane.lastAnswerRight = ctl.lastAnswerRight
        pane.lastTyped = ctl.lastTyped
        pane.nextLabel = ctl.nextLabel
    }

    // ---- the closing dialog -----------------------------------------------
    Rectangle {
        objectName: "cetResultDialog"
        anchors.fill: parent
        visible: ctl.resultOpen
        color: Qt.rgba(0, 0, 0, 0.35)
        // Taps outside the panel do nothing.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        Rectangle {
            anchors.centerIn: parent
            width: 300
            height: dialogColumn.height
            radius: 16
            color: Theme.surfaceElevated
            Column {
                id: dialogColumn
                width: parent.width
                Item {
                    width: parent.width
                    height: 20
                }
                DsText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "今日完成"
                    size: 17
                    font.weight: Font.Bold
                }
                Item {
                    width: parent.width
                    height: 8
                }
                DsText {
                    objectName: "cetResultMessage"
                    x: 20
                    width: parent.width - 40
                    horizontalAlignment: Text.AlignHCenter
                    text: ctl.resultMessage
                    size: 14
                    lineHeight: 1.35
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                Item {
                    width: parent.width
                    height: 18
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.dividerColor
                }
                Item {
                    objectName: "cetResultOk"
                    width: parent.width
                    height: 48
                    DsText {
                        anchors.centerIn: parent
                        text: "好的"
                        size: 17
                        font.weight: Font.DemiBold
                        color: page.brandColor
                    }
                    TapHandler {
                        onTapped: ctl.closeResult()
                    }
                }
            }
        }
    }
}
