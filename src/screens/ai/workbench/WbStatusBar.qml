pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The status bar along the workbench's bottom: the workspace and its unsaved
// mark, what the assistant's run is doing, the quota pill and, unless
// compact, the consent, the model and the help mark (folded into "更多状态"
// when compact). Every input comes from WorkbenchStatusModel; the stage
// label ticks on its own, so a tick re-renders that label only.
Rectangle {
    id: bar

    required property ThemeTokens tokens
    required property WorkbenchStatusModel status
    property bool compact: false
    property bool dirty: false

    signal workspaceTapped()
    signal stageTapped()
    signal quotaTapped()
    signal modelTapped()

    height: bar.status.barHeight(Theme.textSize(11, Theme.textScale))
    color: Qt.rgba(bar.tokens.wPanel.r, bar.tokens.wPanel.g, bar.tokens.wPanel.b, 0.92)

    Rectangle {
        width: parent.width
        height: 0.8
        color: bar.tokens.wBorder
    }

    // 1. The workspace item.
    Item {
        id: workspaceItem
        objectName: "statusWorkspace"
        x: 10
        height: parent.height
        width: Math.min(workspaceRow.implicitWidth, bar.compact ? 150 : 220)
        clip: true
        Row {
            id: workspaceRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "auto_awesome"
                iconSet: "material"
                size: 12
                color: bar.tokens.wAccentText
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, (bar.compact ? 150 : 220) - 17
                                - (bar.dirty ? dirtyMark.implicitWidth + 5 : 0))
                text: "阿澄工作区"
                size: 11
                elide: Text.ElideRight
                maximumLineCount: 1
                color: bar.tokens.wTextSecondary
            }
            Row {
                id: dirtyMark
                objectName: "statusDirty"
                visible: bar.dirty
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 5
                    height: 5
                    radius: 2.5
                    color: bar.tokens.wAccentText
                }
                DsText {
                    text: "未保存"
                    size: 11
                    color: bar.tokens.wAccentText
                }
            }
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: bar.workspaceTapped()
        }
    }

    // 2. The stage item, centred in the space between the workspace item
    // and the items on the right.
    Item {
        id: stageArea
        x: workspaceItem.x + workspaceItem.width + 8
        width: Math.max(0, rightGroup.x - 8 - x)
        height: parent.height

        Rectangle {
            objectName: "statusAwaiting"
            visible: bar.status.awaitingApproval
            anchors.centerIn: parent
            width: Math.min(parent.width, awaitRow.implicitWidth + 16)
            height: 18
            radius: 9
            color: bar.tokens.wSelected
            clip: true
            Row {
                id: awaitRow
                anchors.centerIn: parent
                spacing: 5
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: bar.tokens.wAccentText
                }
                DsText {
                    text: "等待授权"
                    size: 11
                    color: bar.tokens.wAccentText
                }
            }
        }

        Repeater {
            model: !bar.status.awaitingApproval && bar.status.stageShown ? 1 : 0
            delegate: WbStageLabel {
                objectName: "statusStage"
                anchors.centerIn: stageArea
                width: Math.min(stageArea.width, implicitWidth)
                height: stageArea.height
                tokens: bar.tokens
                stageText: bar.status.stageText
                failed: bar.status.stageFailed
                startMs: bar.status.stageStartMs
                onTapped: bar.stageTapped()
            }
        }
    }

    // 3 and 4. The quota pill, then the consent, model and help items, or
    // the more button when compact.
    Row {
        id: rightGroup
        anchors.right: parent.right
        anchors.rightMargin: 8
        height: parent.height
        spacing: 10

        Rectangle {
            objectName: "statusQuota"
            anchors.verticalCenter: parent.verticalCenter
            width: quotaText.implicitWidth + 16
            height: Math.min(bar.height - 6, quotaText.implicitHeight + 4)
            radius: height / 2
            color: bar.tokens.wRaised
            border.width: 0.8
            border.color: bar.tokens.wBorder
            DsText {
                id: quotaText
                objectName: "statusQuotaText"
                anchors.centerIn: parent
                text: bar.status.quotaText
                size: 11
                maximumLineCount: 1
                // The tone the status model chose: 0 tertiary, 1 secondary, 2 danger.
                color: bar.status.quotaTone === 2 ? bar.tokens.wDanger
                     : bar.status.quotaTone === 0 ? bar.tokens.wTextTertiary : bar.tokens.wTextSecondary
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: bar.quotaTapped()
            }
        }

        Row {
            objectName: "statusConsent"
            visible: !bar.compact
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: bar.status.consent ? bar.tokens.wSuccess : bar.tokens.wTextTertiary
            }
            DsText {
                id: consentText
                objectName: "statusConsentText"
                text: bar.status.consent ? "本机已授权" : "本机未授权"
                size: 11
                color: bar.status.consent ? bar.tokens.wSuccess : bar.tokens.wTextTertiary
                // On a child: the row lays out every item put in it.
                LazyTip {
                    tipText: bar.status.consent ? "本机执行已授权，点击可撤销" : "本机执行未授权"
                    shown: consentHover.hovered
                }
            }
            HoverHandler {
                id: consentHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: bar.status.toggleConsent()
            }
        }

        Row {
            objectName: "statusModel"
            visible: !bar.compact
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            DsText {
                objectName: "statusModelText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 118)
                text: bar.status.modelLabel
                size: 11
                elide: Text.ElideRight
                maximumLineCount: 1
                color: bar.tokens.wTextSecondary
                // On a child: the row lays out every item put in it.
                LazyTip {
                    tipText: bar.status.modelTooltip
                    shown: modelHover.hovered
                }
            }
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                iconSet: "material"
                size: 12
                color: bar.tokens.wTextSecondary
            }
            HoverHandler {
                id: modelHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: bar.modelTapped()
            }
        }

        DsText {
            objectName: "statusHelp"
            visible: !bar.compact
            anchors.verticalCenter: parent.verticalCenter
            text: "?"
            size: 11
            font.weight: Font.DemiBold
            color: bar.tokens.wTextTertiary
            HoverHandler {
                id: helpHover
            }
            LazyTip {
                tipText: "Ctrl K 命令 · Ctrl Enter 运行 · Ctrl S 保存"
                shown: helpHover.hovered
            }
        }

        Rectangle {
            objectName: "statusMore"
            visible: bar.compact
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 20
            radius: 5
            color: moreHover.hovered ? bar.tokens.wSelected : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: "更多状态"
            Accessible.onPressAction: bar.status.showCompactStatusMenu()
            DsIcon {
                anchors.centerIn: parent
                name: "more_horiz"
                iconSet: "material"
                size: 14
                color: bar.tokens.wTextSecondary
            }
            HoverHandler {
                id: moreHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: bar.status.showCompactStatusMenu()
            }
            LazyTip {
                tipText: "更多状态"
                shown: moreHover.hovered
            }
        }
    }
}
