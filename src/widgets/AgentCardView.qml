pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Kit
import Brenmoor.Core
import Brenmoor.Base

// The card under an assistant message, picked by the card's kind. A card of
// a kind without a view draws nothing and takes no space. `actions` is what
// the chat lets the cards do (none: the buttons do nothing).
Item {
    id: view

    property agentCard card
    property AgentCardActions actions: null

    implicitWidth: 360
    implicitHeight: view.cardItem ? view.cardItem.height : 0
    visible: card.view !== ""

    // The card's view, made by the repeater below.
    property Item cardItem: null

    Repeater {
        readonly property Component kind: {
            switch (view.card.view) {
            case "atoms":
            case "sources":
                return itemsCard
            case "exam":
                return examCard
            case "ppt":
                return pptCard
            case "weekly":
            case "reviewLead":
            case "studyPlan":
                return actionCard
            case "todayTasks":
                return tasksCard
            case "confirmation":
                return confirmationCard
            default:
                return null
            }
        }
        model: kind ? 1 : 0
        delegate: kind
        onItemAdded: (index, item) => view.cardItem = item
        onItemRemoved: (index, item) => {
            if (view.cardItem === item)
                view.cardItem = null
        }
    }

    // Recorded knowledge atoms and cited sources.
    Component {
        id: itemsCard
        AgentCardShell {
            width: view.width
            icon: view.card.view === "atoms" ? "push_pin" : "menu_book"
            title: view.card.title
            Repeater {
                model: view.card.rows
                AgentCardItemRow {
                    required property agentCardRow modelData
                    category: modelData.category
                    title: modelData.title
                    body: modelData.body
                }
            }
        }
    }

    // The weekly report, the review lead and the study plan: a text button
    // in the header.
    Component {
        id: actionCard
        AgentCardShell {
            width: view.width
            icon: view.card.view === "weekly" ? "insights" : (view.card.view === "reviewLead" ? "refresh" : "calendar_month")
            title: view.card.title
            trailing: AgentCardButton {
                objectName: "cardAction"
                variant: "text"
                label: view.card.actionLabel
                onClicked: {
                    if (!view.actions)
                        return
                    if (view.card.view === "weekly")
                        view.actions.sendPreset("学习周报")
                    else if (view.card.view === "reviewLead")
                        view.actions.startReviewNow()
                    else
                        view.actions.openPlans()
                }
            }
            Repeater {
                model: view.card.view === "studyPlan" ? view.card.rows : []
                Row {
                    id: phase
                    required property agentCardRow modelData
                    width: parent ? parent.width : 300
                    spacing: 8
                    Rectangle {
                        width: weekText.implicitWidth + 12
                        height: weekText.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.14)
                        DsText {
                            id: weekText
                            anchors.centerIn: parent
                            text: phase.modelData.category
                            size: 11
                            color: Theme.accentColor
                        }
                    }
                    DsText {
                        width: phase.width - weekText.implicitWidth - 20
                        text: phase.modelData.title
                        size: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
            DsText {
                visible: view.card.view !== "reviewLead"
                width: parent ? parent.width : 300
                text: view.card.line
                size: 12
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
        }
    }

    // Today's tasks.
    Component {
        id: tasksCard
        AgentCardShell {
            width: view.width
            icon: "checklist"
            title: view.card.title
            Repeater {
                model: view.card.rows
                Item {
                    id: task
                    required property agentCardRow modelData
                    width: parent ? parent.width : 300
                    height: 26
                    Rectangle {
                        id: priority
                        anchors.verticalCenter: parent.verticalCenter
                        width: priorityText.implicitWidth + 12
                        height: priorityText.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.14)
                        DsText {
                            id: priorityText
                            anchors.centerIn: parent
                            text: task.modelData.category
                            size: 11
                            color: Theme.accentColor
                        }
                    }
                    DsText {
                        anchors.left: priority.right
                        anchors.leftMargin: 8
                        anchors.right: minutes.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: task.modelData.title
                        size: 13
                        elide: Text.ElideRight
                    }
                    DsText {
                        id: minutes
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: task.modelData.body
                        size: 12
                        color: Theme.textSecondary
                    }
                }
            }
            DsText {
                width: parent ? parent.width : 300
                text: view.card.footer
                size: 12
                color: Theme.textSecondary
            }
        }
    }

    // The slide deck: a download button.
    Component {
        id: pptCard
        AgentCardShell {
            width: view.width
            icon: "slideshow"
            title: view.card.title
            PptCardState {
                id: ppt
                card: view.card
                actions: view.actions
            }
            DsText {
                width: parent ? parent.width : 300
                text: view.card.line
                size: 12
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
            AgentCardButton {
                objectName: "downloadButton"
                width: parent ? parent.width : 300
                icon: "download"
                busy: ppt.downloading
                enabled: !ppt.downloading
                label: ppt.downloading ? "下载中…" : "下载 PPT"
                onClicked: ppt.download()
            }
        }
    }

    // The exam: questions, options and the submit button.
    Component {
        id: examCard
        AgentCardShell {
            id: examShell
            width: view.width
            icon: "fact_check"
            title: view.card.title
            ExamCardState {
                id: exam
                card: view.card
                actions: view.actions
            }
            Repeater {
                model: view.card.questions
                Column {
                    id: question
                    required property agentExamQuestion modelData
                    readonly property var chosen: exam.choices[String(modelData.index)]
                    width: parent ? parent.width : 300
                    spacing: 6
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.dividerColor
                    }
                    DsText {
                        width: parent.width
                        text: question.modelData.stem
                        size: 13
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: question.modelData.options
                        Rectangle {
                            id: option
                            required property string modelData
                            required property int index
                            readonly property bool picked: !view.card.graded && question.chosen === index
                            readonly property bool isRight: view.card.graded && question.modelData.hasResult
                                                          && question.modelData.answer === index
                            readonly property bool isWrong: view.card.graded && question.modelData.hasResult
                                                          && question.modelData.choice === index
                                                          && question.modelData.choice !== question.modelData.answer
                            objectName: "examOption"
                            width: question.width
                            height: optionText.implicitHeight + 14
                            radius: 8
                            color: picked ? Theme.accentColor
                                          : isRight ? Qt.rgba(0.20, 0.66, 0.33, 0.16)
                                                  : isWrong ? Qt.rgba(0.85, 0.25, 0.25, 0.14) : Theme.inputBg
                            DsText {
                                id: optionText
                                x: 10
                                width: parent.width - 20
                                anchors.verticalCenter: parent.verticalCenter
                                text: option.modelData
                                size: 13
                                wrapMode: Text.Wrap
                                font.weight: option.picked || option.isRight ? Font.DemiBold : Font.Normal
                                color: option.picked ? "white"
                                                     : option.isRight ? (Theme.isDark ? "#7BD88F" : "#1E7A3A")
                                                                    : option.isWrong ? "#D64545" : Theme.textPrimary
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: !view.card.graded
                                onClicked: exam.choose(question.modelData.index, option.index)
                            }
                        }
                    }
                    DsText {
                        visible: question.modelData.hasResult
                        width: parent.width
                        text: question.modelData.resultLine
                        size: 12
                        wrapMode: Text.Wrap
                        color: question.modelData.correct ? (Theme.isDark ? "#7BD88F" : "#1E7A3A") : "#D64545"
                    }
                }
            }
            AgentCardButton {
                objectName: "submitExam"
                visible: !view.card.graded
                width: parent ? parent.width : 300
                label: exam.buttonText
                enabled: exam.canSubmit
                onClicked: exam.submit()
            }
        }
    }

    // A write to the user's study data that waits for the user's decision.
    Component {
        id: confirmationCard
        AgentCardShell {
            width: view.width
            icon: view.card.pending ? "rule_folder" : "task_alt"
            title: view.card.title
            ConfirmationCardState {
                id: confirmation
                card: view.card
                actions: view.actions
            }
            trailing: DsText {
                objectName: "expiredMark"
                visible: view.card.pending && confirmation.expired
                text: "已过期"
                size: 12
                font.weight: Font.DemiBold
                color: "#C75B5B"
            }
            Repeater {
                model: view.card.rows
                Row {
                    id: preview
                    required property agentCardRow modelData
                    width: parent ? parent.width : 300
                    DsText {
                        width: 62
                        text: preview.modelData.category
                        size: 12
                        color: Theme.textSecondary
                    }
                    DsText {
                        width: preview.width - 62
                        text: preview.modelData.title
                        size: 12
                        wrapMode: Text.Wrap
                    }
                }
            }
            Row {
                visible: view.card.pending
                width: parent ? parent.width : 300
                spacing: 10
                AgentCardButton {
                    objectName: "rejectButton"
                    width: (parent.width - 10) / 2
                    variant: "outlined"
                    label: "先不执行"
                    enabled: confirmation.buttonsEnabled
                    onClicked: confirmation.decide(false)
                }
                AgentCardButton {
                    objectName: "confirmButton"
                    width: (parent.width - 10) / 2
                    label: confirmation.confirmText
                    enabled: confirmation.buttonsEnabled
                    onClicked: confirmation.decide(true)
                }
            }
            DsText {
                visible: view.card.pending && confirmation.validityLine !== ""
                width: parent ? parent.width : 300
                text: confirmation.validityLine
                size: 11
                color: Theme.textTertiary
                wrapMode: Text.Wrap
            }
            DsText {
                objectName: "decisionError"
                visible: confirmation.errorText !== ""
                width: parent ? parent.width : 300
                text: confirmation.errorText
                size: 12
                color: "#C75B5B"
                wrapMode: Text.Wrap
            }
        }
    }
}
