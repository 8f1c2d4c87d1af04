pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The AI-credit top-up dialog ("升级额度") over QuotaUpgradeState: the two
// plans, the payment panel once an order exists, the message line and the
// actions "取消" and "创建订单 ¥…" / "我已完成支付". `finished(paid)` tells
// the caller how it closed.
Item {
    id: dialog

    required property ThemeTokens tokens
    readonly property QuotaUpgradeState upgrade: upgradeState

    signal finished(bool paid)

    function open(): void {
        upgradeState.open()
    }

    visible: upgradeState.shown
    z: 120
    onVisibleChanged: if (visible) dialog.forceActiveFocus()
    Keys.onEscapePressed: upgradeState.cancel()

    QuotaUpgradeState {
        id: upgradeState
        onFinished: (paid) => dialog.finished(paid)
        onToastRequested: (message, error) => IOSToast.show(message, error, dialog)
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        // A MouseArea, not a TapHandler: it takes the press, so nothing
        // beneath the barrier sees it.
        MouseArea {
            objectName: "upgradeBarrier"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
            onClicked: mouse => {
                if (mouse.button === Qt.LeftButton)
                    upgradeState.cancel()
            }
        }
    }

    Rectangle {
        objectName: "upgradeDialog"
        anchors.centerIn: parent
        width: Math.min(420, dialog.width - 40) + 40
        height: box.implicitHeight + 36
        radius: 14
        color: dialog.tokens.wRaised
        border.width: 0.8
        border.color: dialog.tokens.wBorder
        // Presses inside the box never reach the barrier (a tap there
        // would close the dialog).
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: box
            x: 20
            y: 18
            width: parent.width - 40
            spacing: 12

            DsText {
                text: "升级额度"
                size: 15
                font.weight: Font.DemiBold
                color: dialog.tokens.wText
            }

            Repeater {
                model: upgradeState.planLabels
                delegate: Rectangle {
                    id: plan
                    required property int index
                    required property string modelData
                    readonly property bool chosen: upgradeState.selectedPlan === index
                    objectName: "plan_" + index
                    width: box.width
                    height: 56
                    radius: 10
                    color: chosen ? Qt.rgba(dialog.tokens.wAccentText.r, dialog.tokens.wAccentText.g,
                                            dialog.tokens.wAccentText.b, 0.10) : "transparent"
                    border.width: chosen ? 1.2 : 0.8
                    border.color: chosen ? dialog.tokens.wAccentText : dialog.tokens.wBorder
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    DsIcon {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: plan.chosen ? "check_circle" : "radio_button_unchecked"
                        iconSet: "material"
                        size: 18
                        color: plan.chosen ? dialog.tokens.wAccentText : dialog.tokens.wTextTertiary
                    }
                    Column {
                        x: 42
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        DsText {
                            text: plan.modelData
                            size: 13
                            font.weight: Font.DemiBold
                            color: dialog.tokens.wText
                        }
                        DsText {
                            text: upgradeState.planDescriptions[plan.index]
                            size: 11.5
                            color: dialog.tokens.wTextSecondary
                        }
                    }
                    DsText {
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: upgradeState.planPrices[plan.index]
                        size: 15
                        font.weight: Font.DemiBold
                        color: plan.chosen ? dialog.tokens.wAccentText : dialog.tokens.wText
                    }
                    HoverHandler {
                        cursorShape: upgradeState.hasOrder ? Qt.ArrowCursor : Qt.PointingHandCursor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: upgradeState.selectPlan(plan.index)
                    }
                }
            }

            // The payment panel.
            Row {
                objectName: "paymentPanel"
                visible: upgradeState.hasOrder
                width: parent.width
                spacing: 14
                Rectangle {
                    width: 172
                    height: 128
                    radius: 8
                    clip: true
                    color: "white"
                    Image {
                        anchors.fill: parent
                        // Loaded only with an order to pay.
                        source: upgradeState.hasOrder ? "qrc:/Brenmoor/assets/images/payment_code_placeholder.png" : ""
                        fillMode: Image.PreserveAspectCrop
                        smooth: true
                    }
                }
                Column {
                    width: parent.width - 172 - 14
                    spacing: 6
                    DsText {
                        objectName: "paymentAmount"
                        width: parent.width
                        text: upgradeState.amountText
                        size: 16
                        font.weight: Font.DemiBold
                        color: dialog.tokens.wText
                    }
                    DsText {
                        objectName: "paymentOrder"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: upgradeState.orderText
                        size: 11.5
                        color: dialog.tokens.wTextSecondary
                    }
                    DsText {
                        objectName: "paymentSteps"
                        width: parent.width
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                        text: upgradeState.stepsText
                        size: 11.5
                        color: dialog.tokens.wTextTertiary
                    }
                }
            }

            DsText {
                objectName: "upgradeMessage"
                visible: upgradeState.message.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: upgradeState.message
                size: 12
                color: "#C75B5B"
            }

            Row {
                anchors.right: parent.right
                spacing: 8
                Rectangle {
                    objectName: "upgradeCancel"
                    width: 72
                    height: 36
                    radius: 8
                    enabled: !upgradeState.busy
                    opacity: enabled ? 1 : 0.5
                    color: cancelHover.hovered && enabled ? dialog.tokens.wSelected : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: "取消"
                    DsText {
                        anchors.centerIn: parent
                        text: "取消"
                        size: 13
                        color: dialog.tokens.wTextSecondary
                    }
                    HoverHandler {
                        id: cancelHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: upgradeState.cancel()
                    }
                }
                Rectangle {
                    objectName: "upgradeAction"
                    width: Math.max(120, actionText.implicitWidth + 28)
                    height: 36
                    radius: 8
                    enabled: upgradeState.actionEnabled
                    opacity: enabled ? 1 : 0.5
                    color: dialog.tokens.wAccentText
                    Accessible.role: Accessible.Button
                    Accessible.name: actionText.text
                    DsText {
                        id: actionText
                        anchors.centerIn: parent
                        text: upgradeState.actionText
                        size: 13
                        font.weight: Font.DemiBold
                        color: dialog.tokens.wPaper
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: upgradeState.act()
                    }
                }
            }
        }
    }
}
