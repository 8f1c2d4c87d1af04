pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// One quiz item of the word quiz page, scrolling vertically: its prompt,
// options or typed answer, the result, the reveal card and the next button.
// The page sets what it shows; when the page moves on it keeps its last
// look while it fades out under the next item.
Flickable {
    id: pane

    required property CetPracticeController practice
    // The item's position in the quiz, and what is drawn of it.
    property int index: -1
    property cetQuizItem item
    property bool answered: false
    property int selected: -1
    property bool showHint: false
    property bool exampleLoading: false
    property bool submitting: false
    property bool lastAnswerRight: false
    property string lastTyped
    property string nextLabel

    readonly property color green: "#3E9B63"
    readonly property color red: "#C75B5B"
    readonly property color brandColor: "#6B7FD7"
    readonly property bool typed: pane.item.type === "fill" || pane.item.type === "spell"
    readonly property bool choice: pane.item.type === "choice" || pane.item.type === "choiceFill"

    // Shows the pane over 260 ms.
    function enter() {
        fadeOut.stop()
        opacity = 0
        fadeIn.restart()
    }
    // Fades the pane out from where it is and then drops it; it takes no
    // more input.
    function leave() {
        enabled = false
        fadeIn.stop()
        fadeOut.from = opacity
        fadeOut.duration = Math.round(260 * opacity)
        fadeOut.restart()
    }

    NumberAnimation {
        id: fadeIn
        objectName: "cetPaneFadeIn"
        target: pane
        property: "opacity"
        to: 1
        duration: 260
        easing: Motion.pageCover
    }
    NumberAnimation {
        id: fadeOut
        objectName: "cetPaneFadeOut"
        target: pane
        property: "opacity"
        to: 0
        duration: 260
        easing: Motion.pageCover
        onFinished: pane.destroy()
    }

    contentWidth: width
    contentHeight: column.height + 56
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true

    Column {
        id: column
        x: (pane.width - width) / 2
        y: 20
        width: Math.min(pane.width - 40, 680)
        spacing: 12

        // The word card (choice).
        CetBrandPanel {
            objectName: "cetWordCard"
            visible: pane.item.type === "choice"
            width: parent.width
            padding: 22
            Column {
                width: parent.width
                spacing: 8
                Item {
                    width: parent.width
                    height: Math.max(wordSpeak.height, wordText.implicitHeight)
                    DsText {
                        id: wordText
                        objectName: "cetWordText"
                        anchors.left: parent.left
                        anchors.right: wordSpeak.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: pane.item.word
                        size: 34
                        font.weight: Font.ExtraBold
                        color: "white"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    CetSpeakButton {
                        id: wordSpeak
                        objectName: "cetWordSpeak"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: pane.item.word
                        onTapped: pane.practice.fillExample()
                    }
                }
                DsText {
                    visible: pane.item.phonetic.length > 0
                    text: pane.item.phonetic
                    size: 15
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
                Item {
                    objectName: "cetWordExample"
                    visible: pane.item.example.length > 0
                    width: parent.width
                    height: visible ? exampleColumn.height + 8 : 0
                    Column {
                        id: exampleColumn
                        y: 8
                        anchors.left: parent.left
                        anchors.right: exampleSpeak.left
                        anchors.rightMargin: 12
                        spacing: 4
                        DsText {
                            width: parent.width
                            text: pane.item.example
                            size: 15
                            color: "white"
                            wrapMode: Text.Wrap
                        }
                        DsText {
                            width: parent.width
                            visible: pane.item.exampleCn.length > 0
                            text: pane.item.exampleCn
                            size: 13
                            color: Qt.rgba(1, 1, 1, 0.8)
                            wrapMode: Text.Wrap
                        }
                    }
                    CetSpeakButton {
                        id: exampleSpeak
                        objectName: "cetExampleSpeak"
                        anchors.right: parent.right
                        y: 8
                        text: pane.item.example
                    }
                }
                Row {
                    objectName: "cetExampleLoading"
                    visible: pane.item.example.length === 0 && pane.exampleLoading
                    spacing: 8
                    DsSpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        running: parent.visible
                        size: 14
                        color: "white"
                    }
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "阿澄正在补例句…"
                        size: 13
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                }
            }
        }

        // The prompt of a sentence choice.
        CetBrandPanel {
            objectName: "cetChoiceFillPrompt"
            visible: pane.item.type === "choiceFill"
            width: parent.width
            Column {
                width: parent.width
                spacing: 10
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "选出填入句中的单词"
                    size: 13
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
                DsText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: pane.item.blankSentence
                    size: 18
                    font.weight: Font.Bold
                    font.italic: true
                    color: "white"
                    wrapMode: Text.Wrap
                }
                DsText {
                    width: parent.width
                    visible: pane.item.exampleCn.length > 0
                    horizontalAlignment: Text.AlignHCenter
                    text: "句意：" + pane.item.exampleCn
                    size: 13
                    color: Qt.rgba(1, 1, 1, 0.85)
                    wrapMode: Text.Wrap
                }
            }
        }

        // The prompt of a sentence fill.
        CetBrandPanel {
            objectName: "cetFillPrompt"
            visible: pane.item.type === "fill"
            width: parent.width
            Column {
                width: parent.width
                spacing: 8
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "补全句子"
                    size: 13
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
                DsText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: pane.item.exampleCn.length > 0 ? pane.item.exampleCn : "根据句意填入缺失的单词"
                    size: 16
                    font.weight: Font.DemiBold
                    color: "white"
                    wrapMode: Text.Wrap
                }
            }
        }

        // The prompt of a spelling.
        CetBrandPanel {
            objectName: "cetSpellPrompt"
            visible: pane.item.type === "spell"
            width: parent.width
            Column {
                width: parent.width
                spacing: 8
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "根据词义拼写单词"
                    size: 13
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
                DsText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: pane.item.meaning
                    size: 26
                    font.weight: Font.ExtraBold
                    color: "white"
                    wrapMode: Text.Wrap
                }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: pane.item.phonetic.length > 0
                    text: pane.item.phonetic
                    size: 14
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
            }
        }

        // The options of both choice kinds.
        Repeater {
            model: pane.choice ? pane.item.options : []
            delegate: CetQuizOption {
                required property int index
                required property string modelData
                objectName: "cetOption_" + index
                width: column.width
                position: index
                label: modelData
                answered: pane.answered
                isRight: index === pane.item.answerIndex
                isChosen: index === pane.selected
                onPicked: position => pane.practice.choose(position)
            }
        }

        // The sentence-fill body.
        CetRaisedPanel {
            objectName: "cetFillBody"
            visible: pane.item.type === "fill"
            width: parent.width
            Column {
                width: parent.width
                spacing: 14
                DsText {
                    objectName: "cetFillSentence"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.StyledText
                    text: {
                        const esc = s => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                        let blank
                        if (!pane.answered)
                            blank = "<font color=\"" + pane.brandColor + "\"> _____ </font>"
                        else
                            blank = "<font color=\"" + (pane.lastAnswerRight ? pane.green : pane.red)
                                    + "\"><b><u>" + esc(pane.item.word) + "</u></b></font>"
                        return esc(pane.item.blankBefore) + blank + esc(pane.item.blankAfter)
                    }
                    size: 17
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                }
                CetAnswerField {
                    objectName: "cetFillField"
                    visible: !pane.answered
                    width: parent.width
                    practice: pane.practice
                    placeholderText: "填入缺失的英文单词"
                }
                CetQuizActions {
                    visible: !pane.answered
                    width: parent.width
                    onHint: pane.practice.toggleHint()
                    onSubmit: pane.practice.submitFill()
                }
                Rectangle {
                    objectName: "cetFillHint"
                    visible: pane.showHint && !pane.answered
                    width: parent.width
                    height: hintText.implicitHeight + 20
                    radius: 12
                    color: Theme.withOpacity(pane.red, 0.08)
                    DsIcon {
                        id: hintBulb
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "lightbulb"
                        size: 15
                        color: pane.red
                    }
                    DsText {
                        id: hintText
                        anchors.left: hintBulb.right
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: "词义：" + pane.item.meaning
                        size: 14
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        // The spelling body.
        CetRaisedPanel {
            objectName: "cetSpellBody"
            visible: pane.item.type === "spell"
            width: parent.width
            Column {
                width: parent.width
                spacing: 14
                CetAnswerField {
                    objectName: "cetSpellField"
                    visible: !pane.answered
                    width: parent.width
                    practice: pane.practice
                    placeholderText: "输入英文单词"
                    textSize: 20
                    font.bold: true
                }
                CetQuizActions {
                    visible: !pane.answered
                    width: parent.width
                    onHint: pane.practice.spellHint()
                    onSubmit: pane.practice.submitFill()
                }
                DsText {
                    objectName: "cetSpellWord"
                    visible: pane.answered
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: pane.item.word
                    size: 28
                    font.weight: Font.ExtraBold
                    color: pane.lastAnswerRight ? pane.green : pane.red
                }
            }
        }

        // The result of a typed answer.
        Rectangle {
            objectName: "cetTypedResult"
            visible: pane.typed && pane.answered
            width: parent.width
            height: resultColumn.height + 24
            radius: 14
            color: Theme.withOpacity(pane.lastAnswerRight ? pane.green : pane.red, 0.10)
            Rectangle {
                id: resultMark
                x: 14
                y: 12
                width: 22
                height: 22
                radius: 11
                color: pane.lastAnswerRight ? pane.green : pane.red
                DsIcon {
                    anchors.centerIn: parent
                    name: pane.lastAnswerRight ? "checkmark" : "xmark"
                    size: 14
                    color: "white"
                }
            }
            Column {
                id: resultColumn
                anchors.left: resultMark.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 14
                y: 12
                spacing: 4
                DsText {
                    objectName: "cetTypedResultText"
                    width: parent.width
                    text: pane.lastAnswerRight ? "回答正确" : "正确答案：" + pane.item.word
                    size: 15
                    font.weight: Font.Bold
                    color: pane.lastAnswerRight ? pane.green : pane.red
                    wrapMode: Text.Wrap
                }
                DsText {
                    objectName: "cetTypedInput"
                    visible: !pane.lastAnswerRight && pane.lastTyped.length > 0
                    width: parent.width
                    text: "你的输入：" + pane.lastTyped
                    size: 13
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        // The reveal card.
        Rectangle {
            objectName: "cetRevealCard"
            visible: pane.answered
            width: parent.width
            height: revealColumn.height + 32
            radius: 16
            color: Theme.withOpacity(pane.brandColor, 0.08)
            Column {
                id: revealColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                DsText {
                    width: parent.width
                    text: pane.item.meaning
                    size: 16
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                DsText {
                    width: parent.width
                    visible: pane.item.example.length > 0
                    text: pane.item.example
                    size: 13
                    font.italic: true
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: pane.item.mnemonic.length > 0
                    width: parent.width
                    height: mnemonicText.implicitHeight
                    DsIcon {
                        id: mnemonicBulb
                        y: 2
                        name: "lightbulb"
                        size: 14
                        color: pane.red
                    }
                    DsText {
                        id: mnemonicText
                        anchors.left: mnemonicBulb.right
                        anchors.leftMargin: 6
                        anchors.right: parent.right
                        text: pane.item.mnemonic
                        size: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        // The next button.
        SpringPress {
            objectName: "cetNextButton"
            visible: pane.answered
            width: parent.width
            height: 52
            tappable: !pane.submitting
            onTap: pane.practice.next()
            Rectangle {
                width: parent.width
                height: 52
                radius: 26
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Theme.brandColors[0] }
                    GradientStop { position: 1.0; color: Theme.brandColors[1] }
                }
                DsText {
                    objectName: "cetNextLabel"
                    anchors.centerIn: parent
                    visible: !pane.submitting
                    text: pane.nextLabel
                    size: 17
                    font.weight: Font.Bold
                    color: "white"
                }
                DsSpinner {
                    objectName: "cetNextSpinner"
                    anchors.centerIn: parent
                    visible: pane.submitting
                    running: visible
                    color: "white"
                }
            }
        }
    }
}
