pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Plan
import Brenmoor.Core
import Brenmoor.Kit

// The plan detail dialog over the study-plan page: a spinner, the failure,
// or the plan's label rows, its AI content and its tasks by day.
Item {
    id: dialog

    property PlanDetailController detail: null
    property StudyPlanController controller: null
    readonly property color accent: "#6B7FD7"

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        // A MouseArea, not a TapHandler: handlers beneath still see presses that
        // an item above has taken.
        MouseArea {
            anchors.fill: parent
            onClicked: dialog.controller.closeDetail()
        }
    }

    Rectangle {
        id: box
        objectName: "planDetailDialog"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 600)
        height: dialog.detail.loading ? 300 : (dialog.detail.failed ? 200 : parent.height * 0.75)
        radius: 16
        color: Theme.cardColor
        clip: true

        // Presses on the dialog stay on the dialog.
        MouseArea {
            anchors.fill: parent
        }

        DsSpinner {
            objectName: "planDetailSpinner"
            visible: dialog.detail.loading
            anchors.centerIn: parent
            size: 28
        }

        DsText {
            objectName: "planDetailFailure"
            visible: !dialog.detail.loading && dialog.detail.failed
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.detail.failureText
            color: Theme.textSecondary
        }

        PlanBarButton {
            objectName: "planDetailClose"
            visible: dialog.detail.loading || dialog.detail.failed
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            icon: "close"
            tip: "关闭"
            onActivated: dialog.controller.closeDetail()
        }

        Item {
            id: loaded
            visible: !dialog.detail.loading && !dialog.detail.failed
            anchors.fill: parent

            Item {
                id: titleBar
                width: parent.width
                height: Math.max(56, titleText.implicitHeight + 24)
                DsText {
                    id: titleText
                    objectName: "planDetailTitle"
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 72
                    text: dialog.detail.title
                    size: 20
                    font.weight: Font.Bold
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
                PlanBarButton {
                    objectName: "planDetailCloseButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "close"
                    tip: "关闭"
                    onActivated: dialog.controller.closeDetail()
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.dividerColor
                }
            }

            // A list: the label rows and decoded AI content in its header, the
            // tasks in its footer, raw AI content as its rows, one piece of
            // the text each, so that a long text is laid out and drawn only
            // where it is in sight.
            BoundListView {
                id: scroller
                objectName: "planDetailBody"
                anchors.top: titleBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                clip: true
                model: dialog.detail.aiRawPieces

                headerContent: Item {
                    width: scroller.width
                    height: head.implicitHeight + 16

                    Column {
                        id: head
                        x: 16
                        y: 16
                        width: scroller.width - 32
                        spacing: 0

                        Repeater {
                            model: ["开始日期", "结束日期", "每日时间", "状态"]
                            delegate: Row {
                                id: infoRow
                                required property string modelData
                                required property int index
                                readonly property string value: {
                                    const d = dialog.detail;
                                    return [d.startText, d.endText, d.minutesText, d.statusLabel][index];
                                }
                                visible: value.length > 0 || index !== 2
                                height: visible ? Math.max(labelText.implicitHeight, valueText.implicitHeight) + 12 : 0
                                DsText {
                                    id: labelText
                                    width: 80
                                    text: infoRow.modelData
                                    color: Theme.textSecondary
                                }
                                DsText {
                                    id: valueText
                                    objectName: "planDetailValue_" + infoRow.modelData
                                    width: head.width - 80
                                    wrapMode: Text.Wrap
                                    text: infoRow.value
                                }
                            }
                        }
                        Item { width: 1; height: 16 }

                        DsText {
                            visible: dialog.detail.hasAiContent
                            text: "AI生成内容"
                            size: 16
                            font.weight: Font.DemiBold
                        }
                        Item { visible: dialog.detail.hasAiContent; width: 1; height: 8 }
                        PlanAiContentView {
                            visible: dialog.detail.hasAiContent && dialog.detail.aiStructured
                            width: head.width
                            content: dialog.detail.aiContent
                        }
                    }
                }

                // One piece of the raw content on its slice of the card: the
                // card is drawn taller than the slice and cut, so the slices
                // join into one card with rounded corners at the two ends.
                delegate: Item {
                    id: piece
                    required property int index
                    required property string modelData
                    readonly property bool first: index === 0
                    readonly property bool last: index === scroller.count - 1

                    objectName: "planDetailRaw_" + index
                    x: 16
                    width: scroller.width - 32
                    height: rawEdit.implicitHeight + (first ? 12 : 0) + (last ? 12 : 0)
                    clip: true

                    Rectangle {
                        y: piece.first ? 0 : -16
                        width: piece.width
                        height: piece.height + (piece.first ? 0 : 16) + (piece.last ? 0 : 16)
                        radius: 8
                        color: Theme.cardColor
                    }
                    TextEdit {
                        id: rawEdit
                        objectName: "planDetailRawText"
                        x: 12
                        y: piece.first ? 12 : 0
                        width: piece.width - 24
                        text: piece.modelData
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textSize(13, Theme.textScale)
                    }
                }

                footerContent: Item {
                    width: scroller.width
                    height: tail.implicitHeight + 16

                    Column {
                        id: tail
                        x: 16
                        width: scroller.width - 32
                        spacing: 0

                        Item { visible: dialog.detail.hasAiContent; width: 1; height: 16 }

                        Column {
                            visible: dialog.detail.taskGroups.length > 0
                            width: tail.width
                            spacing: 8
                            DsText {
                                text: "任务列表"
                                size: 16
                                font.weight: Font.DemiBold
                            }
                            Repeater {
                                model: dialog.detail.taskGroups
                                delegate: Column {
                                    id: group
                                    required property var modelData
                                    objectName: "planTaskGroup_" + modelData.label
                                    width: tail.width
                                    spacing: 6
                                    DsText {
                                        text: group.modelData.label
                                        color: dialog.accent
                                        font.weight: Font.DemiBold
                                    }
                                    Repeater {
                                        model: group.modelData.tasks
                                        delegate: Rectangle {
                                            id: taskRow
                                            required property var modelData
                                            width: group.width
                                            height: taskTitle.implicitHeight + 20
                                            radius: 8
                                            color: Theme.cardColor
                                            border.width: 1
                                            border.color: Theme.cardBorderColor
                                            DsIcon {
                                                id: mark
                                                x: 10
                                                anchors.verticalCenter: parent.verticalCenter
                                                name: taskRow.modelData.done ? "check_circle" : "radio_button_unchecked"
                                                iconSet: "material"
                                                size: 18
                                                color: taskRow.modelData.done ? "#3E9B63" : (Theme.dark ? "#636366" : "#AEAEB2")
                                            }
                                            DsText {
                                                id: taskTitle
                                                anchors.left: mark.right
                                                anchors.leftMargin: 8
                                                anchors.right: parent.right
                                                anchors.rightMargin: 10
                                                anchors.verticalCenter: parent.verticalCenter
                                                wrapMode: Text.Wrap
                                                text: taskRow.modelData.title
                                                font.strikeout: taskRow.modelData.done
                                                color: taskRow.modelData.done ? (Theme.dark ? "#918A90" : "#8E8E93") : Theme.textPrimary
                                            }
                                        }
                                    }
                                    Item { width: 1; height: 2 }
                                }
                            }
                        }

                        DsText {
                            objectName: "planDetailEmpty"
                            visible: dialog.detail.showEmptyNote
                            width: tail.width
                            horizontalAlignment: Text.AlignHCenter
                            topPadding: 24
                            text: "暂无详细内容"
                            color: Theme.textTertiary
                        }
                    }
                }
            }
        }
    }
}
