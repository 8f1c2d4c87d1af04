import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// The modal dialog in which the user answers one approval request: what is
// asked and where, its risk, how many requests wait, and the countdown that
// refuses on its own. A click outside the card does nothing; Escape, "拒绝"
// and the close button refuse.
FocusScope {
    id: dialog

    property approvalDialogView request
    property ApprovalCountdown countdown: null
    property int waitingCount: 0
    // Puts the target on the clipboard.
    signal copyRequested()

    function approve() {
        if (dialog.countdown)
            dialog.countdown.approve()
    }
    function refuse() {
        if (dialog.countdown)
            dialog.countdown.reject()
    }

    readonly property color riskColor: request.dangerous ? Theme.wDanger : Theme.wAccentText
    readonly property bool urgent: countdown ? countdown.urgent : false
    // The approve button's fill. The dark theme's accent is a pale tone that
    // white text cannot be read on, so the button keeps the deeper accent
    // of the light theme there.
    readonly property color approveFill: Theme.dark ? "#5666C4" : Theme.wAccentText

    anchors.fill: parent
    focus: true

    Accessible.role: Accessible.Dialog
    Accessible.name: request.title

    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            dialog.refuse()
        }
    }

    // The barrier: black at 32 %, takes every click and wheel turn.
    Rectangle {
        objectName: "approvalBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: function(wheel) { wheel.accepted = true }
        }
    }

    Rectangle {
        id: card
        objectName: "approvalCard"
        anchors.centerIn: parent
        width: dialog.request.cardWidthFor(dialog.width)
        height: body.implicitHeight + 40
        radius: 14
        color: Theme.wRaised
        border.width: 0.8
        border.color: Theme.wBorderStrong

        // Clicks on the card stay on it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: body
            x: 20
            y: 20
            width: card.width - 40
            spacing: 14

            // Header: risk icon, title with the risk pill, waiting count, close.
            Item {
                width: parent.width
                height: Math.max(32, titleColumn.implicitHeight)

                Rectangle {
                    id: iconBox
                    width: 32
                    height: 32
                    radius: 8
                    color: Qt.rgba(dialog.riskColor.r, dialog.riskColor.g, dialog.riskColor.b, 0.14)
                    DsIcon {
                        anchors.centerIn: parent
                        name: dialog.request.iconName
                        iconSet: "material"
                        size: 18
                        color: dialog.riskColor
                    }
                }

                Column {
                    id: titleColumn
                    anchors.left: iconBox.right
                    anchors.leftMargin: 12
                    anchors.right: closeButton.left
                    anchors.rightMargin: 8
                    spacing: 3

                    Row {
                        width: parent.width
                        spacing: 8
                        DsText {
                            id: titleText
                            objectName: "approvalTitle"
                            width: Math.min(implicitWidth, parent.width - pill.width - 8)
                            anchors.verticalCenter: parent.verticalCenter
                            text: dialog.request.title
                            size: 16
                            font.weight: Font.DemiBold
                            color: Theme.wText
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            id: pill
                            objectName: "approvalRiskPill"
                            anchors.verticalCenter: parent.verticalCenter
                            width: pillText.implicitWidth + 14
                            height: 20
                            radius: 10
                            color: Qt.rgba(dialog.riskColor.r, dialog.riskColor.g, dialog.riskColor.b, 0.14)
                            DsText {
                                id: pillText
                                anchors.centerIn: parent
                                text: dialog.request.riskLabel
                                size: 11
                                font.weight: Font.Medium
                                color: dialog.riskColor
                            }
                        }
                    }

                    DsText {
                        objectName: "approvalWaiting"
                        visible: dialog.waitingCount > 0
                        text: "还有 " + dialog.waitingCount + " 个请求"
                        size: 12
                        color: Theme.wTextSecondary
                    }
                }

                Rectangle {
                    id: closeButton
                    objectName: "approvalClose"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    width: 28
                    height: 28
                    radius: 7
                    color: closeHover.hovered ? Theme.wSelected : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: "拒绝并关闭"
                    Accessible.onPressAction: dialog.refuse()
                    DsIcon {
                        anchors.centerIn: parent
                        name: "close"
                        iconSet: "material"
                        size: 16
                        color: Theme.wTextSecondary
                    }
                    HoverHandler {
                        id: closeHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: dialog.refuse()
                    }
                    LazyTip {
                        tipText: "拒绝并关闭"
                        shown: closeHover.hovered
                    }
                }
            }

            // The target, in monospace on one line, with its copy button.
            Rectangle {
                width: parent.width
                height: 36
                radius: 8
                color: Theme.wInset
                border.width: 0.8
                border.color: Theme.wBorder

                Text {
                    id: targetText
                    objectName: "approvalTarget"
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.right: copyButton.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.request.target
                    textFormat: Text.PlainText
                    font.family: "monospace"
                    font.pointSize: Theme.textPointSize(12, Theme.textScale)
                    color: Theme.wText
                    maximumLineCount: 1
                    // An absolute path keeps its end (the file name) in view.
                    elide: dialog.request.absoluteTarget ? Text.ElideLeft : Text.ElideRight
                    // A cut path shows whole under the pointer.
                    HoverHandler {
                        id: targetHover
                    }
                    LazyTip {
                        objectName: "approvalTargetTip"
                        tipText: dialog.request.target
                        shown: targetHover.hovered && targetText.truncated
                    }
                }

                Rectangle {
                    id: copyButton
                    objectName: "approvalCopy"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    radius: 6
                    color: copyHover.hovered ? Theme.wSelected : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: "复制路径"
                    Accessible.onPressAction: dialog.copyRequested()
                    DsIcon {
                        anchors.centerIn: parent
                        name: "content_copy"
                        iconSet: "material"
                        size: 15
                        color: Theme.wTextSecondary
                    }
                    HoverHandler {
                        id: copyHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: dialog.copyRequested()
                    }
                    LazyTip {
                        tipText: "复制路径"
                        shown: copyHover.hovered
                    }
                }
            }

            DsText {
                objectName: "approvalDetail"
                width: parent.width
                visible: dialog.request.detail.length > 0
                text: dialog.request.detail
                size: 12.5
                color: Theme.wTextSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            // Scope on the left, the countdown on the right, the bar below.
            Column {
                width: parent.width
                spacing: 8

                Item {
                    width: parent.width
                    height: remainingText.implicitHeight

                    DsText {
                        objectName: "approvalScope"
                        anchors.left: parent.left
                        anchors.right: remainingText.left
                        anchors.rightMargin: 12
                        text: "范围：" + dialog.request.scope
                        size: 12
                        color: Theme.wTextSecondary
                        // The middle goes first: the name and the end of the folder stay.
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        // A cut folder shows whole under the pointer.
                        HoverHandler {
                            id: scopeHover
                        }
                        LazyTip {
                            objectName: "approvalScopeTip"
                            tipText: dialog.request.scope
                            shown: scopeHover.hovered && parent.truncated
                        }
                    }
                    DsText {
                        id: remainingText
                        objectName: "approvalRemaining"
                        anchors.right: parent.right
                        text: dialog.countdown ? dialog.countdown.remainingText : ""
                        size: 12
                        color: dialog.urgent ? Theme.wDanger : Theme.wTextSecondary
                    }
                }

                Rectangle {
                    objectName: "approvalTrack"
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: Theme.wBorder
                    Rectangle {
                        objectName: "approvalProgress"
                        width: parent.width * (dialog.countdown ? dialog.countdown.progress : 0)
                        height: parent.height
                        radius: 1.5
                        color: dialog.urgent ? Theme.wDanger : Theme.wAccentText
                    }
                }
            }

            // The answers: the quiet "拒绝" (focused first) and the approve button.
            Row {
                anchors.right: parent.right
                spacing: 10

                WbFocusRing {
                    radius: 9
                    focus: true
                    Rectangle {
                        id: rejectButton
                        objectName: "approvalReject"
                        width: rejectText.implicitWidth + 28
                        height: 34
                        radius: 8
                        focus: true
                        activeFocusOnTab: true
                        color: rejectHover.hovered ? Theme.wSelected : "transparent"
                        Accessible.role: Accessible.Button
                        Accessible.name: "拒绝"
                        Accessible.onPressAction: dialog.refuse()
                        Keys.onReturnPressed: dialog.refuse()
                        Keys.onEnterPressed: dialog.refuse()
                        Keys.onSpacePressed: dialog.refuse()
                        DsText {
                            id: rejectText
                            anchors.centerIn: parent
                            text: "拒绝"
                            size: 13
                            color: Theme.wTextSecondary
                        }
                        HoverHandler {
                            id: rejectHover
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler {
                            onTapped: dialog.refuse()
                        }
                    }
                }

                WbFocusRing {
                    radius: 9
                    Rectangle {
                        id: approveButton
                        objectName: "approvalApprove"
                        width: approveText.implicitWidth + 32
                        height: 34
                        radius: 8
                        activeFocusOnTab: true
                        color: approveHover.hovered ? Qt.darker(dialog.approveFill, 1.08) : dialog.approveFill
                        Accessible.role: Accessible.Button
                        Accessible.name: dialog.request.confirmLabel
                        Accessible.onPressAction: dialog.approve()
                        Keys.onReturnPressed: dialog.approve()
                        Keys.onEnterPressed: dialog.approve()
                        Keys.onSpacePressed: dialog.approve()
                        DsText {
                            id: approveText
                            anchors.centerIn: parent
                            text: dialog.request.confirmLabel
                            size: 13
                            font.weight: Font.DemiBold
                            color: "#FFFFFF"
                            maximumLineCount: 1
                        }
                        HoverHandler {
                            id: approveHover
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler {
                            onTapped: dialog.approve()
                        }
                    }
                }
            }
        }
    }
}
