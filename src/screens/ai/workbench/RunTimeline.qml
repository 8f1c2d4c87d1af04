pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The full step list of one run: a header (status, elapsed time, stop), one
// row per step with an unfoldable detail, and the closing card that lists
// the files the run wrote. Every action goes out as a signal; `stoppable`
// says whether the host handles `stop`, `trailing` holds the host's extra
// header control.
Rectangle {
    id: timeline

    property runTimelineState runState
    property bool stoppable: false
    // The colours in force: the app's, or the workbench's dark ones.
    property ThemeTokens tokens: Theme
    property alias trailing: trailingHolder.data
    // Whether the host's extra control is there; a host whose control comes
    // and goes says so itself.
    property bool hasTrailing: trailingHolder.children.length > 0
    readonly property RunTimelineModel timelineModel: runModel

    signal stop()
    signal openChat()
    signal openArtifact(string path)
    signal approvalDetail(string stepId)

    implicitWidth: 360
    implicitHeight: 480
    color: timeline.tokens.wPanel

    RunTimelineModel {
        id: runModel
        state: timeline.runState
        stoppable: timeline.stoppable
        hasTrailing: timeline.hasTrailing
        onJumpToEndRequested: Qt.callLater(timeline.jumpToEnd)
    }

    Component.onDestruction: runModel.release()

    function jumpToEnd() {
        if (!list.visible)
            return
        list.positionViewAtEnd()
        runModel.jumpedToEnd()
    }

    // Nothing to show yet.
    Column {
        objectName: "emptyView"
        visible: runModel.showEmpty
        anchors.centerIn: parent
        spacing: 10
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "任务开始后，这里会显示阿澄的每一步"
            size: 13
            color: timeline.tokens.wTextSecondary
        }
        DsText {
            objectName: "openChatButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "打开对话"
            size: 13
            font.weight: Font.DemiBold
            color: timeline.tokens.wAccentText
            Accessible.role: Accessible.Button
            Accessible.name: text
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: timeline.openChat()
            }
        }
    }

    Item {
        id: header
        visible: !runModel.showEmpty
        width: parent.width
        height: 44

        Rectangle {
            id: dot
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: runModel.dotTone === "danger" ? timeline.tokens.wDanger
                   : runModel.dotTone === "secondary" ? timeline.tokens.wTextSecondary : timeline.tokens.wAccentText
        }
        DsText {
            id: statusTitle
            objectName: "statusTitle"
            anchors.left: dot.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: runModel.statusTitle
            size: 15
            font.weight: Font.DemiBold
            color: timeline.tokens.wText
        }
        DsText {
            objectName: "elapsedText"
            anchors.left: statusTitle.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: runModel.elapsedText
            size: 12
            font.family: "monospace"
            color: timeline.tokens.wTextTertiary
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Item {
                id: trailingHolder
                width: childrenRect.width
                height: childrenRect.height
                anchors.verticalCenter: parent.verticalCenter
            }
            DsIcon {
                objectName: "stopButton"
                visible: runModel.showStop
                anchors.verticalCenter: parent.verticalCenter
                name: "stop_circle"
                iconSet: "material"
                size: 20
                color: timeline.tokens.wDanger
                Accessible.role: Accessible.Button
                Accessible.name: "停止处理"
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    hoverEnabled: true
                    onClicked: timeline.stop()
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: timeline.tokens.wBorder
        }
    }

    BoundListView {
        id: list
        objectName: "stepList"
        visible: !runModel.showEmpty
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: runModel.steps
        boundsBehavior: Flickable.StopAtBounds

        onContentYChanged: report()
        onContentHeightChanged: report()
        onHeightChanged: report()
        function report() {
            const end = contentHeight + originY - height
            runModel.scrolled(end - contentY, contentHeight > height)
        }

        delegate: Rectangle {
            id: row
            required property string stepId
            required property string kind
            required property string title
            required property string subtitle
            required property string status
            required property string detail
            required property string path
            required property bool isError
            required property bool hasDetail
            required property bool open
            required property bool waiting
            required property string actionLabel
            required property string durationText

            objectName: "step_" + stepId
            width: ListView.view.width
            height: Math.max(44, rowColumn.implicitHeight + 14)
            color: waiting || isError ? Qt.rgba(timeline.tokens.wDanger.r, timeline.tokens.wDanger.g, timeline.tokens.wDanger.b, 0.06) : "transparent"

            MouseArea {
                anchors.fill: parent
                enabled: row.hasDetail
                onClicked: runModel.toggle(row.stepId)
            }

            // The rail and the status node.
            Rectangle {
                x: 21
                width: 1
                height: parent.height
                color: timeline.tokens.wBorder
            }
            Item {
                id: node
                x: 14
                y: 13
                width: 15
                height: 15
                Rectangle {
                    anchors.centerIn: parent
                    visible: row.status === "pending" || row.status === "cancelled" || row.status === "waiting"
                    width: 11
                    height: 11
                    radius: 6
                    color: timeline.tokens.wPanel
                    border.width: 1.5
                    border.color: row.status === "waiting" ? timeline.tokens.wDanger : timeline.tokens.wBorderStrong
                }
                // Built only for the running step: a long run's done rows
                // carry no breathing mark.
                Repeater {
                    model: row.status === "running" ? 1 : 0
                    delegate: Rectangle {
                        x: (node.width - width) / 2
                        y: (node.height - height) / 2
                        width: 13
                        height: 13
                        radius: 7
                        color: timeline.tokens.wPanel
                        border.width: 1.5
                        border.color: timeline.tokens.wAccentText
                        WbBreathing {
                            anchors.centerIn: parent
                            width: 5
                            height: 5
                            minScale: 0.82
                            period: 1800
                            Rectangle {
                                width: 5
                                height: 5
                                radius: 3
                                color: timeline.tokens.wAccentText
                            }
                        }
                    }
                }
                DsIcon {
                    anchors.centerIn: parent
                    visible: row.status === "done" || row.status === "failed"
                    name: row.status === "done" ? "check" : "close"
                    iconSet: "material"
                    size: 15
                    color: row.status === "done" ? timeline.tokens.wSuccess : timeline.tokens.wDanger
                    Rectangle {
                        anchors.fill: parent
                        z: -1
                        radius: 8
                        color: timeline.tokens.wPanel
                    }
                }
            }

            Column {
                id: rowColumn
                x: 40
                y: 10
                width: row.width - 52
                spacing: 4

                Item {
                    width: parent.width
                    height: 20
                    DsText {
                        anchors.left: parent.left
                        anchors.right: endRow.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.title
                        size: 12.5
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        color: row.isError ? timeline.tokens.wDanger : timeline.tokens.wText
                    }
                    Row {
                        id: endRow
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Repeater {
                            model: row.actionLabel !== "" ? 1 : 0
                            delegate: RunMiniAction {
                                y: (endRow.height - height) / 2
                                objectName: "stepAction"
                                tokens: timeline.tokens
                                label: row.actionLabel
                                onTapped: row.waiting ? timeline.approvalDetail(row.stepId) : timeline.openArtifact(row.path)
                            }
                        }
                        DsText {
                            visible: row.durationText !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.durationText
                            size: 11.5
                            font.family: "monospace"
                            color: timeline.tokens.wTextTertiary
                        }
                        DsIcon {
                            visible: row.hasDetail
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.open ? "expand_more" : "chevron_right"
                            iconSet: "material"
                            size: 16
                            color: timeline.tokens.wTextTertiary
                        }
                    }
                }
                DsText {
                    visible: row.subtitle !== ""
                    width: parent.width
                    text: row.subtitle
                    size: 11.5
                    elide: Text.ElideRight
                    color: row.isError ? Qt.rgba(timeline.tokens.wDanger.r, timeline.tokens.wDanger.g, timeline.tokens.wDanger.b, 0.9)
                                       : timeline.tokens.wTextSecondary
                }
                // The detail is built when the row unfolds.
                Repeater {
                    model: row.open ? 1 : 0
                    delegate: Rectangle {
                        objectName: "stepDetail"
                        width: rowColumn.width
                        height: Math.min(144, detailText.implicitHeight + 16)
                        radius: 8
                        color: timeline.tokens.wInset
                        clip: true
                        Flickable {
                            anchors.fill: parent
                            anchors.margins: 8
                            contentHeight: detailText.implicitHeight
                            boundsBehavior: Flickable.StopAtBounds
                            DsText {
                                id: detailText
                                width: parent.width
                                text: row.detail
                                size: 11.5
                                font.family: "monospace"
                                wrapMode: Text.WrapAnywhere
                                color: timeline.tokens.wTextSecondary
                            }
                        }
                    }
                }
            }
        }

        footerContent: Column {
            width: list.width
            topPadding: 6
            bottomPadding: 12

            DsText {
                visible: runModel.showNoRecords
                x: 40
                text: "本次没有运行记录"
                size: 12
                color: timeline.tokens.wTextTertiary
            }

            Rectangle {
                objectName: "summaryCard"
                visible: runModel.showSummary
                x: 40
                width: parent.width - 52
                height: visible ? summary.implicitHeight + 20 : 0
                radius: 10
                color: timeline.tokens.wRaised
                border.width: 1
                border.color: timeline.tokens.wBorder

                Column {
                    id: summary
                    x: 12
                    y: 10
                    width: parent.width - 24
                    spacing: 6
                    Item {
                        width: parent.width
                        height: 20
                        DsText {
                            objectName: "summaryTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            text: runModel.summaryTitle
                            size: 13
                            font.weight: Font.DemiBold
                            color: timeline.tokens.wText
                        }
                        DsText {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: runModel.elapsedText
                            size: 11.5
                            font.family: "monospace"
                            color: timeline.tokens.wTextTertiary
                        }
                    }
                    DsText {
                        width: parent.width
                        text: runModel.summaryLine
                        size: 11.5
                        wrapMode: Text.Wrap
                        color: timeline.tokens.wTextTertiary
                    }
                    Repeater {
                        model: runModel.artifacts
                        Item {
                            id: file
                            required property runArtifactRow modelData
                            objectName: "artifactRow"
                            width: summary.width
                            height: 36
                            DsIcon {
                                id: docIcon
                                anchors.verticalCenter: parent.verticalCenter
                                name: "description"
                                iconSet: "material"
                                size: 16
                                color: timeline.tokens.wTextSecondary
                            }
                            Column {
                                anchors.left: docIcon.right
                                anchors.leftMargin: 8
                                anchors.right: openAction.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                DsText {
                                    width: parent.width
                                    text: file.modelData.name
                                    size: 12
                                    elide: Text.ElideRight
                                    color: timeline.tokens.wText
                                }
                                DsText {
                                    width: parent.width
                                    text: file.modelData.path
                                    size: 10.5
                                    font.family: "monospace"
                                    elide: Text.ElideMiddle
                                    color: timeline.tokens.wTextTertiary
                                }
                            }
                            RunMiniAction {
                                id: openAction
                                tokens: timeline.tokens
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                label: "打开"
                                onTapped: timeline.openArtifact(file.modelData.path)
                            }
                        }
                    }
                }
            }
        }
    }

    // Back to the end of the list.
    Rectangle {
        objectName: "backToLatest"
        visible: !runModel.follow && !runModel.showEmpty
        anchors.horizontalCenter: list.horizontalCenter
        anchors.bottom: list.bottom
        anchors.bottomMargin: 10
        width: backRow.implicitWidth + 20
        height: 28
        radius: 14
        color: timeline.tokens.wRaised
        border.width: 1
        border.color: timeline.tokens.wBorder
        Accessible.role: Accessible.Button
        Accessible.name: "回到最新"
        Row {
            id: backRow
            anchors.centerIn: parent
            spacing: 4
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow_downward"
                iconSet: "material"
                size: 14
                color: timeline.tokens.wAccentText
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "回到最新"
                size: 12
                font.weight: Font.DemiBold
                color: timeline.tokens.wAccentText
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: timeline.jumpToEnd()
        }
    }
}
