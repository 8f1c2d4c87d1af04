import QtQuick
import Brenmoor

// "/cet/practice": the word quiz, one item at a time — choice, sentence
// choice, sentence fill and spelling — with the reveal card, the next button
// and the closing dialog. Every rule is CetPracticeController's; this file
// draws.
Rectangle {
    id: page

    property string level: "CET4"
    property var words: []
    property var title
    property string quizType: "choice"

    readonly property CetPracticeController practice: ctl
    readonly property color green: "#3E9B63"
    readonly property color red: "#C75B5B"
    readonly property color brandColor: "#6B7FD7"
    readonly property bool typed: ctl.item.type === "fill" || ctl.item.type === "spell"
    readonly property bool choice: ctl.item.type === "choice" || ctl.item.type === "choiceFill"

    color: Theme.bgSurface

    CetPracticeController {
        id: ctl
        level: page.level
        words: page.words
        title: page.title
        quizType: page.quizType
        onChanged: {
            if (ctl.index !== fade.shownIndex) {
                fade.shownIndex = ctl.index
                flick.contentY = 0
                fade.restart()
            }
        }
    }
    Component.onCompleted: ctl.start()

    // The new item fades in over 260 ms.
    NumberAnimation {
        id: fade
        property int shownIndex: 0
        target: column
        property: "opacity"
        from: 0
        to: 1
        duration: 260
        easing: Motion.pageCover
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
    Flickable {
        id: flick
        objectName: "cetPracticeScroll"
        visible: ctl.itemCount > 0
        anchors.top: track.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.height + 56
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            x: (flick.width - width) / 2
            y: 20
            width: Math.min(flick.width - 40, 680)
            spacing: 12

            // The word card (choice).
            CetBrandPanel {
                objectName: "cetWordCard"
                visible: ctl.item.type === "choice"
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
                            text: ctl.item.word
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
                            text: ctl.item.word
                            onTapped: ctl.fillExample()
                        }
                    }
                    DsText {
                        visible: ctl.item.phonetic.length > 0
                        text: ctl.item.phonetic
                        size: 15
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                    Item {
                        objectName: "cetWordExample"
                        visible: ctl.item.example.length > 0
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
                                text: ctl.item.example
                                size: 15
                                color: "white"
                                wrapMode: Text.Wrap
                            }
                            DsText {
                                width: parent.width
                                visible: ctl.item.exampleCn.length > 0
                                text: ctl.item.exampleCn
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
                            text: ctl.item.example
                        }
                    }
                    Row {
                        objectName: "cetExampleLoading"
                        visible: ctl.item.example.length === 0 && ctl.exampleLoading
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
                visible: ctl.item.type === "choiceFill"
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
                        text: ctl.item.blankSentence
                        size: 18
                        font.weight: Font.Bold
                        font.italic: true
                        color: "white"
                        wrapMode: Text.Wrap
                    }
                    DsText {
                        width: parent.width
                        visible: ctl.item.exampleCn.length > 0
                        horizontalAlignment: Text.AlignHCenter
                        text: "句意：" + ctl.item.exampleCn
                        size: 13
                        color: Qt.rgba(1, 1, 1, 0.85)
                        wrapMode: Text.Wrap
                    }
                }
            }

            // The prompt of a sentence fill.
            CetBrandPanel {
                objectName: "cetFillPrompt"
                visible: ctl.item.type === "fill"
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
                        text: ctl.item.exampleCn.length > 0 ? ctl.item.exampleCn : "根据句意填入缺失的单词"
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
                visible: ctl.item.type === "spell"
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
                        text: ctl.item.meaning
                        size: 26
                        font.weight: Font.ExtraBold
                        color: "white"
                        wrapMode: Text.Wrap
                    }
                    DsText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: ctl.item.phonetic.length > 0
                        text: ctl.item.phonetic
                        size: 14
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                }
            }

            // The options of both choice kinds.
            Repeater {
                model: page.choice ? ctl.item.options : []
                delegate: CetQuizOption {
                    required property int index
                    required property string modelData
                    objectName: "cetOption_" + index
                    width: column.width
                    position: index
                    label: modelData
                    answered: ctl.answered
                    isRight: index === ctl.item.answerIndex
                    isChosen: index === ctl.selected
                    onPicked: position => ctl.choose(position)
                }
            }

            // The sentence-fill body.
            CetRaisedPanel {
                objectName: "cetFillBody"
                visible: ctl.item.type === "fill"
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
                            if (!ctl.answered)
                                blank = "<font color=\"" + page.brandColor + "\"> _____ </font>"
                            else
                                blank = "<font color=\"" + (ctl.lastAnswerRight ? page.green : page.red)
                                        + "\"><b><u>" + esc(ctl.item.word) + "</u></b></font>"
                            return esc(ctl.item.blankBefore) + blank + esc(ctl.item.blankAfter)
                        }
                        size: 17
                        lineHeight: 1.4
                        wrapMode: Text.Wrap
                    }
                    CetAnswerField {
                        objectName: "cetFillField"
                        visible: !ctl.answered
                        width: parent.width
                        practice: ctl
                        placeholderText: "填入缺失的英文单词"
                    }
                    CetQuizActions {
                        visible: !ctl.answered
                        width: parent.width
                        onHint: ctl.toggleHint()
                        onSubmit: ctl.submitFill()
                    }
                    Rectangle {
                        objectName: "cetFillHint"
                        visible: ctl.showHint && !ctl.answered
                        width: parent.width
                        height: hintText.implicitHeight + 20
                        radius: 12
                        color: Theme.withOpacity(page.red, 0.08)
                        DsIcon {
                            id: hintBulb
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: "lightbulb"
                            size: 15
                            color: page.red
                        }
                        DsText {
                            id: hintText
                            anchors.left: hintBulb.right
                            anchors.leftMargin: 8
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: "词义：" + ctl.item.meaning
                            size: 14
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            // The spelling body.
            CetRaisedPanel {
                objectName: "cetSpellBody"
                visible: ctl.item.type === "spell"
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 14
                    CetAnswerField {
                        objectName: "cetSpellField"
                        visible: !ctl.answered
                        width: parent.width
                        practice: ctl
                        placeholderText: "输入英文单词"
                        textSize: 20
                        font.bold: true
                    }
                    CetQuizActions {
                        visible: !ctl.answered
                        width: parent.width
                        onHint: ctl.spellHint()
                        onSubmit: ctl.submitFill()
                    }
                    DsText {
                        objectName: "cetSpellWord"
                        visible: ctl.answered
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: ctl.item.word
                        size: 28
                        font.weight: Font.ExtraBold
                        color: ctl.lastAnswerRight ? page.green : page.red
                    }
                }
            }

            // The result of a typed answer.
            Rectangle {
                objectName: "cetTypedResult"
                visible: page.typed && ctl.answered
                width: parent.width
                height: resultColumn.height + 24
                radius: 14
                color: Theme.withOpacity(ctl.lastAnswerRight ? page.green : page.red, 0.10)
                Rectangle {
                    id: resultMark
                    x: 14
                    y: 12
                    width: 22
                    height: 22
                    radius: 11
                    color: ctl.lastAnswerRight ? page.green : page.red
                    DsIcon {
                        anchors.centerIn: parent
                        name: ctl.lastAnswerRight ? "checkmark" : "xmark"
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
                        text: ctl.lastAnswerRight ? "回答正确" : "正确答案：" + ctl.item.word
                        size: 15
                        font.weight: Font.Bold
                        color: ctl.lastAnswerRight ? page.green : page.red
                        wrapMode: Text.Wrap
                    }
                    DsText {
                        objectName: "cetTypedInput"
                        visible: !ctl.lastAnswerRight && ctl.lastTyped.length > 0
                        width: parent.width
                        text: "你的输入：" + ctl.lastTyped
                        size: 13
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }

            // The reveal card.
            Rectangle {
                objectName: "cetRevealCard"
                visible: ctl.answered
                width: parent.width
                height: revealColumn.height + 32
                radius: 16
                color: Theme.withOpacity(page.brandColor, 0.08)
                Column {
                    id: revealColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    DsText {
                        width: parent.width
                        text: ctl.item.meaning
                        size: 16
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    DsText {
                        width: parent.width
                        visible: ctl.item.example.length > 0
                        text: ctl.item.example
                        size: 13
                        font.italic: true
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                    Item {
                        visible: ctl.item.mnemonic.length > 0
                        width: parent.width
                        height: mnemonicText.implicitHeight
                        DsIcon {
                            id: mnemonicBulb
                            y: 2
                            name: "lightbulb"
                            size: 14
                            color: page.red
                        }
                        DsText {
                            id: mnemonicText
                            anchors.left: mnemonicBulb.right
                            anchors.leftMargin: 6
                            anchors.right: parent.right
                            text: ctl.item.mnemonic
                            size: 13
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            // The next button.
            SpringPress {
                objectName: "cetNextButton"
                visible: ctl.answered
                width: parent.width
                height: 52
                tappable: !ctl.submitting
                onTap: ctl.next()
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
                        visible: !ctl.submitting
                        text: ctl.nextLabel
                        size: 17
                        font.weight: Font.Bold
                        color: "white"
                    }
                    DsSpinner {
                        objectName: "cetNextSpinner"
                        anchors.centerIn: parent
                        visible: ctl.submitting
                        running: visible
                        color: "white"
                    }
                }
            }
        }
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
