pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Study
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// "/goal-library": the curriculum of each subject of the study goal, by
// chapter, with the day's plan; an atom opens its study task. Every rule is
// GoalLibraryState's; this file draws.
Item {
    id: page

    readonly property GoalLibraryState libraryState: lib
    readonly property color accent: Theme.accentColor
    readonly property color danger: "#C75B5B"

    GoalLibraryState {
        id: lib
        Component.onCompleted: lib.reload()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        objectName: "goalLibraryBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        // The window buttons stay at the top right over pages outside the shell.
        anchors.rightMargin: 156
        height: 56

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            LibraryBarButton {
                objectName: "backButton"
                icon: "arrow_back"
                tip: "返回"
                onActivated: lib.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "目标课程库"
                size: 20
                font.weight: Font.DemiBold
            }
        }
        Item {
            objectName: "editGoalButton"
            visible: lib.hasProfile
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: editText.implicitWidth + 20
            height: 36
            DsText {
                id: editText
                anchors.centerIn: parent
                text: "修改目标"
                size: 15
                color: page.accent
            }
            TapHandler { onTapped: lib.editGoal() }
        }
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.rightMargin: 24

        DsSpinner {
            objectName: "goalLibraryLoading"
            visible: lib.loading
            anchors.centerIn: parent
        }

        // The profile could not be read: its error and a retry.
        Column {
            objectName: "goalLibraryFailed"
            visible: !lib.loading && lib.profileFailed
            anchors.centerIn: parent
            width: Math.min(parent.width, 420)
            spacing: 14
            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "目标读取失败：" + lib.error
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            DsButton {
                objectName: "goalLibraryRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "重试"
                onPressed: lib.reload()
            }
        }

        // No study goal yet.
        GlassLite {
            objectName: "goalPrompt"
            visible: !lib.loading && !lib.profileFailed && !lib.hasProfile
            anchors.centerIn: parent
            width: Math.min(parent.width, 480)
            height: promptColumn.implicitHeight + 48
            radius: 20
            padding: 24
            strength: 0.05
            Column {
                id: promptColumn
                width: parent.width
                spacing: 12
                DsText { text: "先告诉阿澄你的目标"; size: 18; font.weight: Font.DemiBold }
                DsText {
                    width: parent.width
                    text: "目标决定课程库、考察范围与今日任务，设好后阿澄才能全力帮你。"
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                DsButton {
                    objectName: "setGoalButton"
                    width: parent.width
                    expand: true
                    label: "设定学习目标"
                    onPressed: lib.editGoal()
                }
            }
        }

        // ---- the library -------------------------------------------------
        Item {
            id: library
            visible: !lib.loading && lib.hasProfile
            anchors.fill: parent

            ListView {
                id: chips
                objectName: "subjectChips"
                width: parent.width
                height: 44
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: lib.subjects
                delegate: Rectangle {
                    id: chip
                    required property string modelData
                    required property int index
                    readonly property bool chosen: lib.selectedSubject === modelData && lib.hasSelectedSubject
                    objectName: "subjectChip_" + index
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: chipText.implicitWidth + 28
                    height: 32
                    radius: 16
                    color: chosen ? page.accent : Theme.inputBg
                    border.width: chosen ? 0 : 1
                    border.color: Theme.cardBorderColor
                    DsText {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData
                        size: 13
                        color: chip.chosen ? "white" : Theme.textPrimary
                        textFormat: Text.PlainText
                    }
                    TapHandler { onTapped: lib.selectSubject(chip.modelData) }
                }
            }

            Column {
                id: summary
                anchors.top: chips.bottom
                anchors.topMargin: 6
                width: parent.width
                spacing: 10
                DsText {
                    visible: lib.subjects.length > 0
                    width: parent.width
                    text: lib.subjectLine
                    size: 13
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                GlassLite {
                    objectName: "planCard"
                    visible: lib.hasPlan
                    width: parent.width
                    height: planColumn.implicitHeight + 32
                    radius: 16
                    padding: 16
                    strength: 0.05
                    Column {
                        id: planColumn
                        width: parent.width
                        spacing: 8
                        Item {
                            width: parent.width
                            height: 22
                            Row {
                                spacing: 6
                                anchors.verticalCenter: parent.verticalCenter
                                DsIcon { name: "calendar_today"; size: 18; color: page.accent }
                                DsText {
                                    text: lib.plan.targetYear + " 年目标 · " + lib.plan.currentGrade
                                    size: 14
                                    font.weight: Font.DemiBold
                                    textFormat: Text.PlainText
                                }
                            }
                            DsText {
                                objectName: "planCount"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: lib.plan.countLine
                                size: 14
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: 5
                            radius: 2.5
                            color: Theme.inputBg
                            Rectangle {
                                objectName: "planProgress"
                                width: parent.width * lib.plan.progress
                                height: parent.height
                                radius: 2.5
                                color: page.accent
                            }
                        }
                        DsText {
                            visible: text.length > 0
                            width: parent.width
                            text: lib.plan.message
                            size: 13
                            color: Theme.textSecondary
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                        DsText { text: lib.todayLine; size: 13; color: page.accent; textFormat: Text.PlainText }
                    }
                }
            }

            Item {
                id: mainArea
                anchors.top: summary.bottom
                anchors.topMargin: 12
                anchors.bottom: parent.bottom
                width: parent.width

                // No subject: the goal needs subjects first.
                Column {
                    objectName: "noSubjectsPanel"
                    visible: !lib.hasSelectedSubject
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 420)
                    spacing: 12
                    DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "menu_book"; size: 40; color: Theme.textTertiary }
                    DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "还没有目标科目"; size: 16; font.weight: Font.DemiBold }
                    DsText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "请先修改学习目标并填写真实考试科目，阿澄才能按你的专业安排课程。"
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                    DsButton {
                        objectName: "fillSubjectsButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: "填写目标科目"
                        onPressed: lib.editGoal()
                    }
                }

                DsSpinner {
                    objectName: "curriculumLoading"
                    visible: lib.hasSelectedSubject && lib.loadingCurriculum
                    anchors.centerIn: parent
                }

                GlassLite {
                    objectName: "generatePanel"
                    visible: lib.hasSelectedSubject && !lib.loadingCurriculum && lib.curriculumEmpty
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 8
                    width: Math.min(parent.width, 560)
                    height: generateColumn.implicitHeight + 48
                    radius: 20
                    padding: 24
                    strength: 0.05
                    Column {
                        id: generateColumn
                        width: parent.width
                        spacing: 12
                        DsText {
                            width: parent.width
                            text: "「" + lib.selectedSubject + "」还没有课程提纲"
                            size: 16
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                        DsText {
                            width: parent.width
                            text: "可以根据当前学习目标生成这门课的章节与知识点，不会套用其他专业的内容。"
                            color: Theme.textSecondary
                            wrapMode: Text.Wrap
                        }
                        DsText {
                            visible: lib.error.length > 0
                            width: parent.width
                            text: lib.error
                            size: 13
                            color: page.danger
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                        DsButton {
                            objectName: "generateButton"
                            width: parent.width
                            expand: true
                            label: "生成课程提纲"
                            loading: lib.generating
                            onPressed: lib.generate()
                        }
                    }
                }

                Flickable {
                    id: atoms
                    objectName: "atomList"
                    visible: lib.hasSelectedSubject && !lib.loadingCurriculum && !lib.curriculumEmpty
                    anchors.fill: parent
                    contentHeight: groupColumn.implicitHeight + 24
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: groupColumn
                        width: atoms.width
                        spacing: 8
                        Repeater {
                            model: lib.groups
                            delegate: Column {
                                id: group
                                required property var modelData
                                width: groupColumn.width
                                spacing: 8
                                Item {
                                    width: parent.width
                                    height: 34
                                    Row {
                                        spacing: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        DsIcon { name: "folder_open"; size: 18; color: page.accent }
                                        DsText {
                                            text: group.modelData.chapter
                                            size: 15
                                            font.weight: Font.DemiBold
                                            textFormat: Text.PlainText
                                        }
                                    }
                                    DsText {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "已学 " + group.modelData.learned + "/" + group.modelData.total
                                        size: 13
                                        color: Theme.textSecondary
                                    }
                                }
                                Repeater {
                                    model: group.modelData.atoms
                                    delegate: Rectangle {
                                        id: atomRow
                                        required property var modelData
                                        readonly property curriculumAtom atom: modelData.atom
                                        objectName: "atomRow_" + atom.idText
                                        width: group.width
                                        height: Math.max(60, atomColumn.implicitHeight + 24)
                                        radius: 14
                                        color: Theme.dark ? Theme.surfaceElevated : "white"
                                        border.width: 1
                                        border.color: Theme.cardBorderColor
                                        opacity: lib.opening ? 0.7 : 1
                                        Column {
                                            id: atomColumn
                                            x: 16
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: parent.width - 32 - badge.width - 36
                                            spacing: 4
                                            DsText {
                                                width: parent.width
                                                text: atomRow.atom.title
                                                size: 15
                                                elide: Text.ElideRight
                                                textFormat: Text.PlainText
                                            }
                                            DsText {
                                                visible: text.length > 0
                                                width: parent.width
                                                text: atomRow.atom.plain
                                                size: 12
                                                color: Theme.textSecondary
                                                maximumLineCount: 2
                                                wrapMode: Text.Wrap
                                                elide: Text.ElideRight
                                                textFormat: Text.PlainText
                                            }
                                        }
                                        Rectangle {
                                            id: badge
                                            anchors.right: chevron.left
                                            anchors.rightMargin: 8
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: badgeText.implicitWidth + 16
                                            height: 22
                                            radius: 11
                                            color: Theme.withOpacity(page.accent, 0.14)
                                            DsText {
                                                id: badgeText
                                                anchors.centerIn: parent
                                                text: atomRow.modelData.badge
                                                size: 11
                                                color: page.accent
                                            }
                                        }
                                        DsIcon {
                                            id: chevron
                                            anchors.right: parent.right
                                            anchors.rightMargin: 12
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "chevron_right"
                                            size: 20
                                            color: Theme.textTertiary
                                        }
                                        TapHandler {
                                            enabled: !lib.opening
                                            onTapped: lib.openAtom(atomRow.modelData.index)
                                        }
                                    }
                                }
                            }
                        }
                        DsText {
                            visible: lib.error.length > 0
                            width: parent.width
                            text: lib.error
                            size: 13
                            color: page.danger
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
}
