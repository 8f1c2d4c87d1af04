pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses/chapter-practice/:id": the course's chapters with their banks,
// the progress header, the generation flows and the chapter quiz over the
// page. Every rule is ChapterPracticeScreenState's; this file draws.
Item {
    id: page

    property double courseId
    property string courseName
    readonly property ChapterPracticeScreenState practiceState: cps
    readonly property color accent: "#6B7FD7"
    readonly property color success: "#3E9B63"
    readonly property color danger: "#C75B5B"

    ChapterPracticeScreenState {
        id: cps
        courseId: page.courseId
    }
    Component.onCompleted: cps.start()

    // The chapters step aside while a quiz covers them: the quiz is drawn
    // over the shell's background, not on a column of its own.
    Row {
        id: bar
        visible: cps.quiz === null
        x: 16
        y: 10
        height: 44
        spacing: 8
        CourseBarButton {
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow_back"
            tip: "返回"
            onActivated: cps.goBack()
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: "章节题库"
            size: 20
            font.weight: Font.DemiBold
        }
    }

    Item {
        id: body
        visible: cps.quiz === null
        anchors.fill: parent
        anchors.topMargin: 64

        DsSpinner {
            objectName: "practiceLoading"
            visible: cps.loading
            anchors.centerIn: parent
            size: 32
        }

        Column {
            objectName: "practiceEmpty"
            visible: !cps.loading && !cps.materialReady
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 16
            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "find_in_page"
                iconSet: "material"
                size: 56
                color: Theme.textTertiary
            }
            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "本课程还没有智能讲义，生成后即可按章节刷题"
                color: Theme.textSecondary
                size: 15
            }
            Rectangle {
                objectName: "generateAllButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: allRow.implicitWidth + 40
                height: 46
                radius: 23
                color: page.accent
                Row {
                    id: allRow
                    anchors.centerIn: parent
                    spacing: 8
                    DsSpinner {
                        visible: cps.generating
                        anchors.verticalCenter: parent.verticalCenter
                        size: 16
                        color: "white"
                    }
                    DsIcon {
                        visible: !cps.generating
                        anchors.verticalCenter: parent.verticalCenter
                        name: "auto_awesome"
                        iconSet: "material"
                        size: 18
                        color: "white"
                    }
                    DsText {
                        objectName: "generateAllLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: cps.generating ? "正在生成（约 2~5 分钟）…" : "一键生成讲义 + 章节题库"
                        color: "white"
                        size: 15
                        font.weight: Font.DemiBold
                    }
                }
                TapHandler { onTapped: cps.generateAll() }
            }
        }

        BoundListView {
            id: list
            objectName: "chapterList"
            visible: !cps.loading && cps.materialReady
            x: 16
            width: Math.min(parent.width - 32, 760)
            height: parent.height
            clip: true
            spacing: 10
            model: cps.chapters
            headerContent: Item {
                width: list.width
                height: header.height + 16
                Rectangle {
                    id: header
                    objectName: "progressHeader"
                    width: parent.width
                    height: 132
                    radius: 16
                    color: page.accent
                    Column {
                        x: 20
                        y: 16
                        width: parent.width - 40
                        spacing: 8
                        DsText { text: "学习进度"; color: "white"; size: 14; opacity: 0.9 }
                        DsText {
                            objectName: "progressPercent"
                            text: cps.percentText
                            color: "white"
                            size: 28
                            font.weight: Font.Bold
                        }
                        Rectangle {
                            width: parent.width
                            height: 6
                            radius: 3
                            color: Qt.rgba(1, 1, 1, 0.25)
                            Rectangle {
                                width: parent.width * cps.progressRatio
                                height: parent.height
                                radius: 3
                                color: "white"
                            }
                        }
                        DsText {
                            text: "做完每章的题，进度就会推进，错题自动进错题本"
                            color: "white"
                            size: 12
                            opacity: 0.9
                        }
                    }
                    Rectangle {
                        objectName: "generatePill"
                        visible: cps.showGenerate
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 14
                        width: pillRow.implicitWidth + 24
                        height: 32
                        radius: 16
                        color: Qt.rgba(1, 1, 1, 0.22)
                        Row {
                            id: pillRow
                            anchors.centerIn: parent
                            spacing: 6
                            DsSpinner {
                                visible: cps.generating
                                anchors.verticalCenter: parent.verticalCenter
                                size: 14
                                color: "white"
                            }
                            DsIcon {
                                visible: !cps.generating
                                anchors.verticalCenter: parent.verticalCenter
                                name: "auto_awesome"
                                iconSet: "material"
                                size: 16
                                color: "white"
                            }
                            DsText {
                                objectName: "generatePillLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: cps.generating ? "生成中" : "生成题库"
                                color: "white"
                                size: 13
                                font.weight: Font.DemiBold
                            }
                        }
                        TapHandler { onTapped: cps.generateBanks() }
                    }
                }
            }
            delegate: Rectangle {
                id: row
                required property chapterRow modelData
                objectName: "chapterRow_" + row.modelData.position
                width: list.width
                height: 72
                radius: 14
                color: Theme.surfaceElevated
                border.color: Theme.cardBorderColor
                border.width: 1
                Rectangle {
                    id: badge
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    radius: 10
                    color: row.modelData.done ? Qt.rgba(0x3E / 255, 0x9B / 255, 0x63 / 255, 0.12)
                                              : Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.08)
                    DsText {
                        objectName: "chapterBadge"
                        anchors.centerIn: parent
                        text: row.modelData.badge
                        color: row.modelData.done ? page.success : page.accent
                        size: row.modelData.done ? 13 : 16
                        font.weight: Font.Bold
                    }
                }
                Column {
                    anchors.left: badge.right
                    anchors.leftMargin: 12
                    anchors.right: chevron.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DsText {
                        width: parent.width
                        text: row.modelData.title
                        size: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DsText {
                        objectName: "chapterStatus"
                        width: parent.width
                        text: row.modelData.statusLine
                        size: 12.5
                        color: row.modelData.generating ? page.danger : Theme.textSecondary
                        elide: Text.ElideRight
                    }
                }
                DsIcon {
                    id: chevron
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.modelData.ready
                    name: "chevron_right"
                    size: 20
                    color: Theme.textTertiary
                }
                TapHandler { onTapped: cps.tapChapter(row.modelData.position) }
            }
        }
    }

    // The quiz over the chapters while there is one (a repeater of one:
    // Qt 6.4's Loader does not make a bound component). The page keeps the
    // quiz it was made for while it goes: a dropped quiz is deleted later.
    Repeater {
        model: cps.quiz !== null ? [cps.quiz] : []
        delegate: ChapterQuestionScreen {
            required property ChapterQuestionScreenState modelData
            objectName: "quizLayer"
            width: page.width
            height: page.height
            quiz: modelData
        }
    }
}
