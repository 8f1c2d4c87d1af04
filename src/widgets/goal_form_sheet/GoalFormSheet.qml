pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core
import Brenmoor.Base

// The study-goal form inside the sheet layer. The title, the kind chips and
// the save button stay in place; the fields scroll. Every rule is
// GoalFormState's; this file draws.
Item {
    id: sheetView
    objectName: "goalFormSheet"

    required property SheetRequest sheet
    property studyProfile initial
    property bool hasInitial: false

    readonly property GoalFormState formState: form
    readonly property color accent: "#6B7FD7"

    implicitHeight: 820

    GoalFormState {
        id: form
        sheet: sheetView.sheet
        initial: sheetView.initial
        hasInitial: sheetView.hasInitial
    }
    // The stored goal's exam options load once the sheet is drawn.
    Component.onCompleted: Qt.callLater(form.start)

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: 36
        height: 4
        radius: 2
        color: Theme.dividerColor
    }

    Column {
        id: head
        x: 24
        y: 28
        width: sheetView.width - 48
        spacing: 10

        DsText {
            objectName: "goalFormTitle"
            text: form.title
            size: 20
            font.weight: Font.DemiBold
        }
        DsText {
            width: parent.width
            text: "目标决定阿澄能帮你做什么——课程库、考察范围和今日任务都由它展开。"
            size: 13
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        Row {
            spacing: 8
            Repeater {
                model: form.goalKinds()
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    readonly property bool chosen: form.goalType === modelData.code
                    objectName: "goalKind_" + modelData.code
                    width: chipText.implicitWidth + 28
                    height: 32
                    radius: 16
                    color: chosen ? sheetView.accent : Theme.inputBg
                    border.width: chosen ? 0 : 1
                    border.color: Theme.cardBorderColor
                    DsText {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData.label
                        size: 13
                        color: chip.chosen ? "white" : Theme.textPrimary
                    }
                    TapHandler { onTapped: form.goalType = chip.modelData.code }
                }
            }
        }
    }

    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: head.bottom
        anchors.topMargin: 14
        anchors.bottom: saveButton.top
        anchors.bottomMargin: 12
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: fields
            x: 24
            width: scroller.width - 48
            spacing: 10

            GoalFormField {
                objectName: "goalSchoolField"
                width: parent.width
                hint: form.schoolHint
                text: form.school
                readOnly: form.postgrad
                trailing: form.postgrad ? "search" : ""
                onEdited: (t) => form.school = t
                onClicked: form.pickSchool()
            }
            GoalFormField {
                objectName: "goalGradeField"
                width: parent.width
                hint: "入学年份（选填），如 2026"
                text: form.grade
                digitsOnly: true
                maxLength: 4
                onEdited: (t) => form.grade = t
            }
            ComboBox {
                id: gradeBox
                objectName: "goalCurrentGrade"
                width: parent.width
                model: form.grades()
                currentIndex: model.indexOf(form.currentGrade)
                displayText: currentIndex < 0 ? (form.currentGrade.length > 0 ? form.currentGrade : "当前年级") : currentText
                onActivated: (index) => form.currentGrade = gradeBox.textAt(index)
                // Drawn as the form's fields are, in either theme.
                background: Rectangle {
                    implicitHeight: 46
                    radius: 12
                    color: Theme.inputBg
                    border.width: gradeBox.activeFocus ? 1.5 : 1
                    border.color: gradeBox.activeFocus ? "#6B7FD7" : Theme.cardBorderColor
                }
                contentItem: DsText {
                    leftPadding: 14
                    rightPadding: 40
                    text: gradeBox.displayText
                    size: 14
                    color: gradeBox.currentIndex < 0 && form.currentGrade.length === 0 ? Theme.textTertiary
                                                                                      : Theme.textPrimary
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                indicator: DsIcon {
                    x: gradeBox.width - width - 12
                    y: (gradeBox.height - height) / 2
                    name: "expand_more"
                    size: 20
                    color: Theme.textTertiary
                }
            }
            GoalFormField {
                objectName: "goalTargetYearField"
                width: parent.width
                hint: form.targetYearHint
                text: form.targetYear
                digitsOnly: true
                maxLength: 4
                onEdited: (t) => form.targetYear = t
            }
            GoalFormField {
                objectName: "goalDisciplineField"
                visible: form.postgrad
                width: parent.width
                hint: "学科门类，如 工学 / 计算机类"
                text: form.discipline
                onEdited: (t) => form.discipline = t
            }
            GoalFormField {
                objectName: "goalMajorField"
                width: parent.width
                hint: form.majorHint
                text: form.major
                readOnly: form.majorFromCatalog
                trailing: form.majorFromCatalog ? "search" : ""
                onEdited: (t) => form.major = t
                onClicked: form.pickMajor()
            }

            // The exam-code control.
            Column {
                visible: form.postgrad
                width: parent.width
                spacing: 6
                GoalFormField {
                    objectName: "goalExamCodeField"
                    width: parent.width
                    hint: !form.catalogCode ? "初试专业课代码（选填），如 408 / 11408"
                                            : (form.loadingOptions ? "正在读取初试科目…" : "选择初试专业课代码")
                    text: form.examCode
                    readOnly: form.catalogCode
                    busy: form.catalogCode && form.loadingOptions
                    trailing: form.catalogCode ? "expand_more" : ""
                    onEdited: (t) => form.examCode = t
                    onClicked: form.pickExamOption()
                }
                DsText {
                    visible: form.catalogCode && form.selectedSubjectsText.length > 0
                    width: parent.width
                    text: form.selectedSubjectsText
                    size: 12
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                DsText {
                    visible: form.catalogCode && form.optionsMessage.length > 0
                    width: parent.width
                    text: form.optionsMessage
                    size: 12
                    color: "#C75B5B"
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                DsText {
                    visible: !form.catalogCode && form.optionsMessage.length > 0
                    width: parent.width
                    text: form.optionsMessage
                    size: 12
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Item {
                    objectName: form.catalogCode ? "goalManualCodeButton" : "goalCatalogCodeButton"
                    visible: form.catalogCode || form.codesComplete
                    width: codeLink.implicitWidth + 8
                    height: 28
                    DsText {
                        id: codeLink
                        anchors.verticalCenter: parent.verticalCenter
                        text: form.catalogCode ? "找不到？手动填写代码" : "从研招网选择代码"
                        size: 13
                        color: sheetView.accent
                    }
                    TapHandler { onTapped: form.catalogCode ? form.useManualCode() : form.useCatalogCode() }
                }
            }

            GoalFormField {
                objectName: "goalSubjectsField"
                width: parent.width
                hint: "目标科目，用顿号分隔，如 英语一、数学二、教育学原理"
                text: form.subjects
                maxLength: 500
                onEdited: (t) => form.subjects = t
            }
            DsText {
                width: parent.width
                text: form.note
                size: 12
                color: Theme.textTertiary
                wrapMode: Text.Wrap
            }
        }
    }

    DsButton {
        id: saveButton
        objectName: "goalSaveButton"
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: sheetView.width - 48
        height: 48
        expand: true
        label: "保存目标"
        loading: form.saving
        onPressed: form.save()
    }
}
