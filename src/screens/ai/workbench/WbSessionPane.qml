import QtQuick
import QtQuick.Controls.Basic
import Brenmoor

// The right pane's session view: a header with the live run's status and
// the run view below it, with a switcher among the live run and the last
// finished runs. The full run timeline comes with the timeline views; this
// view lists the steps of the run on display.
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

    // The empty view: no run and no switcher.
    Column {
        objectName: "sessionEmpty"
        visible: !runs.viewedHasContent && !runs.showSwitcher
        anchors.centerIn: parent
        spacing: 10
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "任务开始后，这里会显示阿澄的每一步"
            size: 12.5
            color: pane.tokens.wTextSecondary
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "打开对话"
            size: 12.5
            color: pane.tokens.wAccentText
            Accessible.role: Accessible.Button
            Accessible.name: text
            TapHandler {
                onTapped: pane.state.collapseRightPane()
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }

    Item {
        id: body
        visible: runs.viewedHasContent || runs.showSwitcher
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Item {
            id: runHeader
            width: parent.width
            height: 44
            DsText {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: runs.viewedTitle
                size: 15
                font.weight: Font.DemiBold
                color: pane.tokens.wText
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                WbRunSwitcher {
                    visible: runs.showSwitcher
                    anchors.verticalCenter: parent.verticalCenter
                    tokens: pane.tokens
                    model: runs
                }
                WbQuietIcon {
                    visible: runs.canStop
                    anchors.verticalCenter: parent.verticalCenter
                    tokens: pane.tokens
                    icon: "stop_circle"
                    label: "停止处理"
                    onTapped: runs.requestStop()
                }
            }
        }

        ListView {
            objectName: "sessionSteps"
            anchors.top: runHeader.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            model: runs.viewedSteps
            delegate: DsText {
                required property string modelData
                x: 14
                width: ListView.view.width - 28
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: modelData
                size: 12.5
                color: pane.tokens.wText
                elide: Text.ElideRight
            }
            footer: DsText {
                visible: !runs.viewedHasContent
                x: 14
                height: visible ? 28 : 0
                text: "本次没有运行记录"
                size: 12.5
                color: pane.tokens.wTextTertiary
            }
        }
    }
}
