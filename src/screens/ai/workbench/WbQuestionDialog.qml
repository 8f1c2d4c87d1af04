pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The workbench's open question (close a tab with unsaved edits, revert,
// run with unsaved edits, apply a code block, an approval's detail): its
// title, its text, the diff of the apply question, and its buttons left to
// right. Esc or a tap beside the box dismisses it (the empty answer).
Item {
    id: dialog

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    Repeater {
        model: dialog.state.question.open ? 1 : 0
        delegate: WbModal {
            id: modal
            anchors.fill: dialog
            objectName: "wbQuestion_" + dialog.state.question.kind
            tokens: dialog.tokens
            title: dialog.state.question.title
            boxWidth: dialog.state.question.width
            onDismissed: dialog.state.answerQuestion("")
            Component.onCompleted: forceActiveFocus()
            DsText {
                visible: dialog.state.question.mono.length > 0
                width: parent.width
                wrapMode: Text.WrapAnywhere
                text: dialog.state.question.mono
                textFormat: Text.PlainText
                size: 12.5
                font.family: "monospace"
                color: modal.tokens.wText
            }
            DsText {
                objectName: "wbQuestionText"
                visible: dialog.state.question.text.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.state.question.text
                textFormat: Text.PlainText
                size: dialog.state.question.kind === "detail" ? 12.5 : 13
                color: modal.tokens.wTextSecondary
            }
            DsText {
                visible: dialog.state.question.note.length > 0 && dialog.state.question.kind !== "apply"
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.state.question.note
                size: 11
                color: modal.tokens.wTextTertiary
            }
            Item {
                id: applyDiff
                objectName: "applyDiff"
                readonly property bool shown: dialog.state.question.kind === "apply"
                visible: shown
                width: parent.width
                height: shown ? 398 : 0
                Repeater {
                    model: applyDiff.shown ? 1 : 0
                    delegate: CodeDiffView {
                        anchors.fill: applyDiff
                        tokens: modal.tokens
                        diff: dialog.state.applyDiff
                    }
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Repeater {
                    model: dialog.state.question.labels
                    delegate: WbDialogButton {
                        required property string modelData
                        required property int index
                        tokens: modal.tokens
                        label: modelData
                        filled: index === dialog.state.question.filled
                        onActivate: dialog.state.answerQuestion(dialog.state.question.answers[index])
                    }
                }
            }
        }
    }
}
