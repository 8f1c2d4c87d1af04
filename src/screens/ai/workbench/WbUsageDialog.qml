pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The usage dialog ("我的用量") over WbUsageDialogState: the allowance with
// its gauge (or today's usage when unlimited), the paid credits and the
// footer with refresh, "去打卡" and "升级额度".
Item {
    id: dialog

    required property ThemeTokens tokens
    required property WbUsageDialogState dialogState

    readonly property wbUsageView view: dialogState.view
    readonly property color red: "#C75B5B"

    visible: dialogState.shown
    z: 110
    onVisibleChanged: if (visible) dialog.forceActiveFocus()
    Keys.onEscapePressed: dialog.dialogState.answer("")

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        TapHandler {
            onTapped: dialog.dialogState.answer("")
        }
    }

    Rectangle {
        objectName: "usageDialog"
        anchors.centerIn: parent
        width: Math.min(420, dialog.width - 40)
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

            Item {
                width: parent.width
                height: 26
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "我的用量"
                    size: 15
                    font.weight: Font.DemiBold
                    color: dialog.tokens.wText
                }
                WbQuietIcon {
                    anchors.right: parent.right
                    tokens: dialog.tokens
                    icon: "close"
                    label: "关闭"
                    onTapped: dialog.dialogState.answer("")
                }
            }

            DsText {
                visible: !dialog.dialogState.hasValue
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "额度加载中…"
                size: 12.5
                color: dialog.tokens.wTextSecondary
            }

            // The allowance, limited form.
            Column {
                objectName: "usageLimited"
                visible: dialog.dialogState.hasValue && !dialog.view.unlimited
                width: parent.width
                spacing: 8
                Item {
                    width: parent.width
                    height: allowanceTitle.implicitHeight
                    DsText {
                        id: allowanceTitle
                        text: "打卡额度"
                        size: 13
                        font.weight: Font.DemiBold
                        color: dialog.tokens.wText
                    }
                    DsText {
                        anchors.right: parent.right
                        text: dialog.view.refreshText
                        size: 11.5
                        color: dialog.tokens.wTextTertiary
                    }
                }
                // The gauge: 28 equal segments, the used share in the accent.
                Row {
                    objectName: "usageGauge"
                    width: parent.width
                    height: 18
                    Repeater {
                        model: 28
                        delegate: Item {
                            id: segment
                            required property int index
                            width: box.width / 28
                            height: 18
                            Rectangle {
                                x: 1.5
                                width: parent.width - 3
                                height: parent.height
                                radius: 2
                                color: segment.index < dialog.view.filledSegments
                                       ? dialog.tokens.wAccentText
                                       : (dialog.tokens.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06))
                            }
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: usedLine.implicitHeight
                    DsText {
                        id: usedLine
                        objectName: "usageUsedLine"
                        width: parent.width - sideText.implicitWidth - 10
                        text: dialog.view.usedLine
                        size: 12
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: dialog.tokens.wTextSecondary
                    }
                    DsText {
                        id: sideText
                        objectName: "usageSide"
                        anchors.right: parent.right
                        text: dialog.view.sideText
                        size: 12
                        font.weight: Font.DemiBold
                        color: dialog.view.sideDanger ? dialog.red : dialog.tokens.wAccentText
                    }
                }
                DsText {
                    objectName: "usageNote"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: dialog.view.note
                    size: 11.5
                    color: dialog.tokens.wTextTertiary
                }
            }

            // The allowance, unlimited form.
            Column {
                objectName: "usageUnlimited"
                visible: dialog.dialogState.hasValue && dialog.view.unlimited
                width: parent.width
                spacing: 6
                Item {
                    width: parent.width
                    height: todayTitle.implicitHeight
                    DsText {
                        id: todayTitle
                        text: "今日用量"
                        size: 13
                        font.weight: Font.DemiBold
                        color: dialog.tokens.wText
                    }
                    DsText {
                        anchors.right: parent.right
                        text: dialog.view.refreshText
                        size: 11.5
                        color: dialog.tokens.wTextTertiary
                    }
                }
                Row {
                    spacing: 4
                    DsText {
                        id: todayNumber
                        objectName: "usageToday"
                        text: dialog.view.usedToday
                        size: 22
                        font.weight: Font.DemiBold
                        color: dialog.tokens.wText
                    }
                    DsText {
                        anchors.baseline: todayNumber.baseline
                        text: "次"
                        size: 12
                        color: dialog.tokens.wTextSecondary
                    }
                }
                DsText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "管理员账号 · 不限额度 · 用量计入平台统计"
                    size: 11.5
                    color: dialog.tokens.wTextTertiary
                }
            }

            Rectangle {
                visible: dialog.dialogState.hasValue
                width: parent.width
                height: 0.8
                color: dialog.tokens.wBorder
            }

            // The paid credits.
            Column {
                objectName: "usagePaid"
                visible: dialog.dialogState.hasValue
                width: parent.width
                spacing: 6
                DsText {
                    text: "付费额度"
                    size: 13
                    font.weight: Font.DemiBold
                    color: dialog.tokens.wText
                }
                Row {
                    spacing: 4
                    DsText {
                        id: paidNumber
                        objectName: "usagePaidText"
                        text: dialog.view.paidText
                        size: dialog.view.hasPaid ? 18 : 12.5
                        font.weight: dialog.view.hasPaid ? Font.DemiBold : Font.Normal
                        color: dialog.view.hasPaid ? dialog.tokens.wText : dialog.tokens.wTextSecondary
                    }
                    DsText {
                        visible: dialog.view.hasPaid
                        anchors.baseline: paidNumber.baseline
                        text: "剩余"
                        size: 12
                        color: dialog.tokens.wTextSecondary
                    }
                }
                DsText {
                    text: "免费额度用尽后自动扣减 · 本月有效"
                    size: 11.5
                    color: dialog.tokens.wTextTertiary
                }
            }

            // The footer.
            Item {
                visible: dialog.dialogState.hasValue
                width: parent.width
                height: 32
                Rectangle {
                    objectName: "usageRefresh"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    radius: 15
                    color: refreshHover.hovered ? dialog.tokens.wSelected : dialog.tokens.wInset
                    Accessible.role: Accessible.Button
                    Accessible.name: "刷新"
                    DsIcon {
                        anchors.centerIn: parent
                        name: "refresh"
                        iconSet: "material"
                        size: 15
                        color: dialog.tokens.wTextSecondary
                    }
                    HoverHandler {
                        id: refreshHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: dialog.dialogState.reload()
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Repeater {
                        model: [
                            { label: "去打卡", choice: "checkin" },
                            { label: "升级额度", choice: "upgrade" }
                        ]
                        delegate: Rectangle {
                            id: footerButton
                            required property var modelData
                            required property int index
                            objectName: "usage_" + modelData.choice
                            visible: index === 0 ? dialog.view.showCheckIn : dialog.view.showUpgrade
                            width: buttonText.implicitWidth + 20
                            height: 30
                            radius: 8
                            color: buttonHover.hovered ? dialog.tokens.wSelected : "transparent"
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.label
                            DsText {
                                id: buttonText
                                anchors.centerIn: parent
                                text: footerButton.modelData.label
                                size: 13
                                color: dialog.tokens.wAccentText
                            }
                            HoverHandler {
                                id: buttonHover
                                cursorShape: Qt.PointingHandCursor
                            }
                            TapHandler {
                                gesturePolicy: TapHandler.ReleaseWithinBounds
                                onTapped: dialog.dialogState.answer(footerButton.modelData.choice)
                            }
                        }
                    }
                }
            }
        }
    }
}
