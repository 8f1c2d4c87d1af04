pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// "/cet/lesson/:id": one grammar or tense lesson with its intro, key points,
// examples and tip, and the button that marks it learnt. Every rule is
// CetLessonController's; this file draws.
Item {
    id: page

    property double lessonId
    readonly property CetLessonController lessonState: ctl
    readonly property color green: "#3E9B63"


    CetLessonController {
        id: ctl
        lessonId: page.lessonId
    }
    Component.onCompleted: ctl.start()

    // ---- navigation bar ---------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 12
        anchors.rightMargin: 20
        height: 52

        Item {
            objectName: "cetLessonBack"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            DsIcon {
                anchors.centerIn: parent
                name: "back"
                size: 20
                color: Theme.brand
            }
            TapHandler {
                onTapped: ctl.back()
            }
        }
        Rectangle {
            objectName: "cetLessonCategory"
            visible: ctl.hasLesson
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: categoryText.implicitWidth + 20
            height: categoryText.implicitHeight + 8
            radius: height / 2
            color: Theme.withOpacity(Theme.brand, 0.1)
            DsText {
                id: categoryText
                anchors.centerIn: parent
                text: ctl.categoryLabel
                size: 12
                font.weight: Font.Bold
                color: Theme.brand
            }
        }
    }

    // ---- body -------------------------------------------------------------
    DsSpinner {
        objectName: "cetLessonSpinner"
        anchors.centerIn: parent
        visible: ctl.loading
        running: visible
    }
    DsText {
        objectName: "cetLessonFailed"
        anchors.centerIn: parent
        visible: !ctl.loading && !ctl.hasLesson
        text: "加载失败，请返回重试"
        size: 14
        color: Theme.textSecondary
    }

    Flickable {
        id: flick
        objectName: "cetLessonScroll"
        visible: !ctl.loading && ctl.hasLesson
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.height + 40
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            x: 20
            y: 8
            width: Math.min(flick.width - 40, 760)
            spacing: 16

            // Title and learnt state.
            Column {
                width: parent.width
                spacing: 10
                DsText {
                    objectName: "cetLessonTitle"
                    width: parent.width
                    text: ctl.lesson.title
                    size: 24
                    font.weight: Font.Black
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    objectName: "cetLessonState"
                    width: stateText.implicitWidth + 20
                    height: stateText.implicitHeight + 8
                    radius: height / 2
                    color: ctl.done ? Theme.withOpacity(page.green, 0.14) : Theme.withOpacity(Theme.dividerColor, 0.35)
                    Behavior on color {
                        ColorAnimation { duration: 240; easing: Motion.pageCover }
                    }
                    DsText {
                        id: stateText
                        anchors.centerIn: parent
                        text: ctl.done ? "已学" : "未学"
                        size: 12
                        font.weight: Font.Bold
                        color: ctl.done ? page.green : Theme.textSecondary
                    }
                }
            }

            // Intro.
            Rectangle {
                objectName: "cetLessonIntro"
                visible: ctl.lesson.hasIntro
                width: parent.width
                height: introText.implicitHeight + 32
                radius: 16
                color: Theme.withOpacity(Theme.brand, 0.07)
                DsText {
                    id: introText
                    x: 16
                    y: 16
                    width: parent.width - 32
                    text: ctl.lesson.intro
                    size: 15
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                }
            }

            // Key points.
            Rectangle {
                objectName: "cetLessonPoints"
                visible: ctl.lesson.points.length > 0
                width: parent.width
                height: pointsColumn.height + 32
                radius: 16
                color: Theme.cardColor
                border.width: 1
                border.color: Theme.withOpacity(Theme.dividerColor, 0.5)
                Column {
                    id: pointsColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10
                    CetSectionLabel {
                        text: "要点"
                    }
                    Repeater {
                        model: ctl.lesson.points
                        delegate: Item {
                            id: point
                            required property string modelData
                            width: pointsColumn.width
                            height: pointText.implicitHeight
                            Rectangle {
                                y: 8
                                width: 6
                                height: 6
                                radius: 3
                                color: Theme.brand
                            }
                            DsText {
                                id: pointText
                                x: 16
                                width: parent.width - 16
                                text: point.modelData
                                size: 15
                                lineHeight: 1.35
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            // Examples.
            CetSectionLabel {
                visible: ctl.lesson.examples.length > 0
                text: "例句"
            }
            Repeater {
                model: ctl.lesson.examples
                delegate: Rectangle {
                    id: example
                    required property var modelData
                    objectName: "cetLessonExample"
                    width: column.width
                    height: exampleColumn.height + 28
                    radius: 14
                    color: Theme.cardColor
                    border.width: 1
                    border.color: Theme.withOpacity(Theme.dividerColor, 0.5)
                    Column {
                        id: exampleColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 4
                        DsText {
                            width: parent.width
                            text: example.modelData.en
                            size: 15
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        DsText {
                            width: parent.width
                            text: example.modelData.cn
                            size: 13
                            color: Theme.textSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            // Tip.
            Rectangle {
                objectName: "cetLessonTip"
                visible: ctl.lesson.hasTip
                width: parent.width
                height: Math.max(tipText.implicitHeight, 20) + 28
                radius: 14
                color: Qt.rgba(0.9, 0.3, 0.3, 0.06)
                border.width: 1
                border.color: Qt.rgba(0.9, 0.3, 0.3, 0.3)
                DsIcon {
                    id: bulb
                    x: 14
                    y: 14
                    name: "lightbulb"
                    size: 18
                    color: "#D9534F"
                }
                DsText {
                    id: tipText
                    anchors.left: bulb.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    y: 14
                    text: ctl.lesson.tip
                    size: 14
                    wrapMode: Text.Wrap
                }
            }

            // Mark as learnt.
            Rectangle {
                id: complete
                objectName: "cetLessonComplete"
                width: parent.width
                height: 52
                radius: 26
                color: ctl.done ? Theme.withOpacity(page.green, 0.14) : "transparent"
                Behavior on color {
                    ColorAnimation { duration: 240; easing: Motion.pageCover }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: complete.radius
                    opacity: ctl.done ? 0 : 1
                    Behavior on opacity {
                        NumberAnimation { duration: 240; easing: Motion.pageCover }
                    }
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: Theme.brandColors[0] }
                        GradientStop { position: 1.0; color: Theme.brandColors[1] }
                    }
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark_circle"
                        size: 20
                        color: ctl.done ? page.green : "white"
                    }
                    DsText {
                        objectName: "cetLessonCompleteText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: ctl.done ? "已完成本讲" : "标记已学"
                        size: 17
                        font.weight: Font.Black
                        color: ctl.done ? page.green : "white"
                    }
                }
                TapHandler {
                    onTapped: ctl.markComplete()
                }
            }
        }
    }
}
