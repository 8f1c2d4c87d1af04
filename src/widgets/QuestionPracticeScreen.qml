pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Brenmoor.Kit
import Brenmoor.Core

// One practice pass, question by question, over the page that opened it.
// Every rule is QuestionPracticeState's; this file draws.
Item {
    id: page

    required property QuestionPracticeState practice
    readonly property color accent: "#6B7FD7"
    readonly property color good: "#30D158"
    readonly property color bad: "#FF453A"

    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: page.practice.requestLeave()
    Keys.onBackPressed: page.practice.requestLeave()

    // Covers the page below and takes every pointer event.
    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (w) => w.accepted = true }
    }

    // ---- header -------------------------------------------------------------
    Item {
        id: header
        objectName: "practiceHeader"
        visible: !page.practice.finished
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        height: 44

        Item {
            id: closeButton
            objectName: "practiceClose"
            width: 36
            height: 36
            anchors.verticalCenter: parent.verticalCenter
            Rectangle { anchors.fill: parent; radius: 18; color: closeHover.hovered ? Theme.inputBg : "transparent" }
            DsIcon { anchors.centerIn: parent; name: "close"; size: 22; color: Theme.textPrimary }
            HoverHandler { id: closeHover }
            TapHandler { onTapped: page.practice.requestLeave() }
        }
        DsText {
            objectName: "practiceCounter"
            anchors.left: closeButton.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: page.practice.counterText
            size: 16
            font.weight: Font.DemiBold
        }
        Rectangle {
            objectName: "practiceTypeChip"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: typeText.implicitWidth + 16
            height: 24
            radius: 12
            color: Qt.rgba(page.practice.typeColor.r, page.practice.typeColor.g, page.practice.typeColor.b, 0.14)
            DsText {
                id: typeText
                anchors.centerIn: parent
                text: page.practice.typeLabel
                size: 12
                font.weight: Font.DemiBold
                color: page.practice.typeColor
            }
        }
    }
    Rectangle {
        id: progressTrack
        visible: !page.practice.finished
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        height: 4
        radius: 2
        color: Theme.inputBg
        Rectangle {
            objectName: "practiceProgress"
            width: parent.width * page.practice.progress
            height: parent.height
            radius: 2
            color: page.accent
        }
    }

    // ---- question pages -----------------------------------------------------
    ListView {
        id: pager
        objectName: "practicePager"
        visible: !page.practice.finished
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: progressTrack.bottom
        anchors.bottom: bottomBar.top
        anchors.topMargin: 12
        orientation: ListView.Horizontal
        interactive: false
        clip: true
        cacheBuffer: 0
        // Pages only once the list has had a width: before it, every page
        // would be zero wide and fit, so all of them would be built at once.
        // Kept from then on, so a squeeze to nothing and back keeps the pages.
        property bool sized: false
        model: sized ? page.practice.pages : null
        onCountChanged: showCurrent()
        // Straight to the state's page, items laid out again for the width.
        function showCurrent() {
            if (count > 0 && width > 0)
                positionViewAtIndex(page.practice.currentIndex, ListView.Beginning)
        }
        boundsBehavior: Flickable.StopAtBounds

        // The state asks for the next page; the pager slides there and
        // reports back when it has settled.
        readonly property int target: page.practice.pageTarget
        onTargetChanged: advanceTo(target)
        function advanceTo(index) {
            slide.from = contentX
            slide.to = index * width
            slide.goal = index
            slide.restart()
        }
        NumberAnimation {
            id: slide
            property int goal: 0
            target: pager
            property: "contentX"
            duration: 280
            easing: Motion.pageCover
            onFinished: page.practice.pageShown(slide.goal)
        }
        onWidthChanged: {
            if (width > 0)
                sized = true
            showCurrent()
        }

        delegate: Item {
            id: qpage
            required property int index
            required property double questionId
            required property string stem
            required property string knowledgePoint
            required property bool multiple
            required property var options
            required property bool checked

            objectName: "practicePage_" + index
            width: pager.width
            height: pager.height

            Flickable {
                objectName: "practiceScroller"
                anchors.fill: parent
                contentHeight: pageColumn.implicitHeight + 24
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                FadeSlideIn {
                    id: entrance
                    duration: 260
                    width: parent.width

                    Column {
                        id: pageColumn
                        x: 16
                        width: qpage.width - 32
                        spacing: 12

                        Rectangle {
                            width: parent.width
                            height: stemColumn.implicitHeight + 32
                            radius: 16
                            color: Theme.cardColor
                            border.width: 1
                            border.color: Theme.cardBorderColor
                            Column {
                                id: stemColumn
                                x: 16
                                y: 16
                                width: parent.width - 32
                                spacing: 8
                                DsText {
                                    visible: qpage.knowledgePoint.length > 0
                                    width: parent.width
                                    text: qpage.knowledgePoint
                                    size: 12
                                    color: page.accent
                                    elide: Text.ElideRight
                                }
                                DsText {
                                    objectName: "practiceStem"
                                    width: parent.width
                                    text: qpage.stem
                                    size: 17
                                    font.weight: Font.DemiBold
                                    wrapMode: Text.Wrap
                                }
                                DsText {
                                    visible: qpage.multiple
                                    text: "多选题 · 选择所有正确选项"
                                    size: 12
                                    color: Theme.textSecondary
                                }
                            }
                        }

                        Repeater {
                            // One tile per option, made once: a pick or the check
                            // changes the options' marks, not their number.
                            model: qpage.options.length
                            delegate: Rectangle {
                                id: tile
                                required property int index
                                readonly property var option: qpage.options[index]
                                readonly property string letter: option ? option.letter : ""
                                readonly property string mark: option ? option.mark : "neutral"
                                readonly property color markColor: mark === "correct" ? page.good
                                    : mark === "wrong" ? page.bad : page.accent
                                readonly property bool marked: mark !== "neutral"

                                objectName: "practiceOption_" + qpage.index + "_" + letter
                                width: pageColumn.width
                                height: Math.max(52, optionText.implicitHeight + 28)
                                radius: 14
                                color: marked ? Qt.rgba(markColor.r, markColor.g, markColor.b, 0.10) : Theme.cardColor
                                border.width: qpage.checked ? 1.4 : 1
                                border.color: marked ? markColor : Theme.cardBorderColor
                                Behavior on color { ColorAnimation { duration: 160 } }
                                Behavior on border.color { ColorAnimation { duration: 160 } }

                                Rectangle {
                                    id: badge
                                    x: 14
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 28
                                    height: 28
                                    radius: 14
                                    color: tile.marked ? tile.markColor : Theme.inputBg
                                    DsText {
                                        anchors.centerIn: parent
                                        text: tile.letter
                                        size: 14
                                        font.weight: Font.DemiBold
                                        color: tile.marked ? "white" : Theme.textSecondary
                                    }
                                }
                                DsText {
                                    id: optionText
                                    anchors.left: badge.right
                                    anchors.leftMargin: 12
                                    anchors.right: markIcon.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: tile.option ? tile.option.text : ""
                                    size: 15
                                    wrapMode: Text.Wrap
                                }
                                DsIcon {
                                    id: markIcon
                                    anchors.right: parent.right
                                    anchors.rightMargin: 14
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: tile.mark === "correct" || tile.mark === "wrong"
                                    name: tile.mark === "wrong" ? "cancel" : "check_circle"
                                    size: 22
                                    color: tile.markColor
                                }
                                TapHandler { onTapped: page.practice.selectOption(tile.index) }
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- bottom bar: confirm, then the feedback panel -------------------------
    Rectangle {
        id: bottomBar
        objectName: "practiceBottomBar"
        visible: !page.practice.finished
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.practice.checked ? feedback.implicitHeight + 32 : 84
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor
        clip: true
        Behavior on height { NumberAnimation { duration: 220; easing: Motion.pageCover } }

        Rectangle {
            id: confirmButton
            objectName: "practiceConfirm"
            visible: !page.practice.checked
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            height: 52
            radius: 26
            color: page.accent
            DsText {
                anchors.centerIn: parent
                text: page.practice.confirmLabel
                color: "white"
                size: 16
                font.weight: Font.DemiBold
            }
            TapHandler { onTapped: page.practice.confirm() }
        }

        Column {
            id: feedback
            objectName: "practiceFeedback"
            visible: page.practice.checked
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            Item {
                width: parent.width
                height: 30
                Row {
                    spacing: 6
                    anchors.verticalCenter: parent.verticalCenter
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: page.practice.answeredCorrectly ? "check_circle" : "cancel"
                        size: 20
                        color: page.practice.answeredCorrectly ? page.good : page.bad
                    }
                    DsText {
                        objectName: "practiceVerdict"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.practice.answeredCorrectly ? "回答正确" : "回答错误"
                        size: 16
                        font.weight: Font.DemiBold
                        color: page.practice.answeredCorrectly ? page.good : page.bad
                    }
                    Rectangle {
                        id: wrongChip
                        objectName: "practiceWrongBookChip"
                        visible: !page.practice.answeredCorrectly
                        anchors.verticalCenter: parent.verticalCenter
                        width: chipText.implicitWidth + 20
                        height: 26
                        radius: 13
                        color: page.practice.inWrongBook ? Qt.rgba(0.19, 0.82, 0.35, 0.14) : Qt.rgba(0.42, 0.5, 0.84, 0.14)
                        DsText {
                            id: chipText
                            anchors.centerIn: parent
                            text: page.practice.inWrongBook ? "✓ 已加入错题本" : "加入错题本"
                            size: 12
                            color: page.practice.inWrongBook ? page.good : page.accent
                        }
                        TapHandler {
                            enabled: !page.practice.adding && !page.practice.inWrongBook
                            onTapped: page.practice.addCurrentToWrongBook()
                        }
                    }
                }
                DsText {
                    objectName: "practiceCorrectAnswer"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.practice.correctAnswerText
                    size: 14
                    color: Theme.textSecondary
                }
            }
            DsText {
                visible: page.practice.analysis.length > 0
                width: parent.width
                text: page.practice.analysis
                size: 13
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Rectangle {
                id: nextButton
                objectName: "practiceNext"
                width: parent.width
                height: 48
                radius: 24
                color: page.accent
                DsText {
                    visible: !page.practice.submitting
                    anchors.centerIn: parent
                    text: page.practice.nextLabel
                    color: "white"
                    size: 16
                    font.weight: Font.DemiBold
                }
                DsSpinner {
                    visible: page.practice.submitting
                    anchors.centerIn: parent
                    size: 18
                    color: "white"
                }
                TapHandler {
                    enabled: !page.practice.submitting
                    onTapped: page.practice.next()
                }
            }
        }
    }

    // ---- result -------------------------------------------------------------
    Item {
        id: resultView
        objectName: "practiceResult"
        visible: page.practice.finished
        anchors.fill: parent

        property real shown: 0
        readonly property bool finished: page.practice.finished
        onFinishedChanged: {
            if (finished) {
                ringFill.to = page.practice.resultRatio
                ringFill.restart()
            }
        }
        NumberAnimation {
            id: ringFill
            target: resultView
            property: "shown"
            from: 0
            duration: 1100
            easing: Motion.pageCover
        }

        Column {
            anchors.centerIn: parent
            spacing: 16
            Item {
                id: ring
                anchors.horizontalCenter: parent.horizontalCenter
                width: 150
                height: 150
                readonly property color ringColor: page.practice.resultRatio >= 0.6 ? page.good : page.bad
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: Theme.inputBg
                        strokeWidth: 11
                        fillColor: "transparent"
                        PathAngleArc { centerX: 75; centerY: 75; radiusX: 69.5; radiusY: 69.5; startAngle: 0; sweepAngle: 360 }
                    }
                    ShapePath {
                        objectName: "practiceRingArc"
                        strokeColor: ring.ringColor
                        strokeWidth: 11
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 75; centerY: 75; radiusX: 69.5; radiusY: 69.5
                            startAngle: -90
                            sweepAngle: 360 * resultView.shown
                        }
                    }
                }
                DsText {
                    objectName: "practiceRingPercent"
                    anchors.centerIn: parent
                    text: Math.round(resultView.shown * 100) + "%"
                    size: 30
                    font.weight: Font.Bold
                    color: ring.ringColor
                }
            }
            DsText {
                objectName: "practiceResultLine"
                anchors.horizontalCenter: parent.horizontalCenter
                text: page.practice.resultLine
                size: 18
                font.weight: Font.DemiBold
            }
            DsText {
                objectName: "practiceAutoAdded"
                visible: page.practice.graded
                anchors.horizontalCenter: parent.horizontalCenter
                text: "答错的题已自动加入错题本"
                size: 13
                color: Theme.textSecondary
            }
            Rectangle {
                objectName: "practiceDone"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200
                height: 48
                radius: 24
                color: page.accent
                DsText { anchors.centerIn: parent; text: "完成"; color: "white"; size: 16; font.weight: Font.DemiBold }
                TapHandler { onTapped: page.practice.done() }
            }
        }
    }
}
