import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The right pane's session view: a header with the live run's status and
// the run view below it, with a switcher among the live run and the last
// finished runs.
Rectangle {
    id: pane

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    color: tokens.wPanel
    clip: true

    SessionPanelModel {
        id: runs
    }

    function toneColor(tone: string): color {
        if (tone === "accent")
            return pane.tokens.wAccentText
        if (tone === "danger")
            return pane.tokens.wDanger
        return pane.tokens.wTextTertiary
    }

    // The hairline on its left.
    Rectangle {
        width: 0.8
        height: parent.height
        color: pane.tokens.wBorder
        z: 2
    }

    Item {
        id: header
        width: parent.width
        height: 38

        Item {
            id: switchBox
            width: 56
            height: parent.height
            WbModeSegment {
                anchors.centerIn: parent
                tokens: pane.tokens
                state: pane.state
            }
        }
        Rectangle {
            id: rule
            anchors.left: switchBox.right
            y: 8
            width: 0.8
            height: parent.height - 16
            color: pane.tokens.wBorder
        }
        DsText {
            id: title
            anchors.left: rule.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "会话"
            size: 12.5
            font.weight: Font.DemiBold
            color: pane.tokens.wText
        }
        DsText {
            objectName: "sessionStatus"
            anchors.left: title.right
            anchors.leftMargin: 8
            anchors.right: collapse.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: runs.statusText
            size: 11
            color: pane.toneColor(runs.statusTone)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        WbQuietIcon {
            id: collapse
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            tokens: pane.tokens
            icon: pane.state.rightSlideOver ? "arrow_back" : "keyboard_double_arrow_right"
            label: pane.state.rightSlideOver ? "返回对话" : "收起右栏"
            onTapped: pane.state.collapseRightPane()
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.8
            color: pane.tokens.wBorder
        }
    }

    // The run on display: the live run or a finished one, with the switcher
    // among them while there is more than one.
    RunTimeline {
        objectName: "sessionTimeline"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.leftMargin: 0.8
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        tokens: pane.tokens
        runState: runs.viewed
        stoppable: runs.canStop
        hasTrailing: runs.showSwitcher
        trailing: WbRunSwitcher {
            visible: runs.showSwitcher
            tokens: pane.tokens
            model: runs
        }
        onStop: runs.requestStop()
        onOpenChat: pane.state.collapseRightPane()
        onOpenArtifact: (path) => pane.state.openArtifactFromSession(path)
        onApprovalDetail: (stepId) => pane.state.showApprovalDetail(stepId)
    }
}
