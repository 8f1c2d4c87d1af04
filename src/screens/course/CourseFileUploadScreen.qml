pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses/upload": one document or picture becomes courses. Every rule is
// CourseFileUploadScreenState's; this file draws.
Item {
    id: page

    readonly property CourseFileUploadScreenState uploadState: ups
    readonly property color accent: "#6B7FD7"
    readonly property color success: "#3E9B63"

    CourseFileUploadScreenState {
        id: ups
    }

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 56

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            CourseBarButton {
                objectName: "backButton"
                icon: "arrow_back"
                tip: "返回"
                onActivated: ups.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "智能导入课程"
                size: 20
                font.weight: Font.DemiBold
            }
        }
    }

    // ---- scrolling content -------------------------------------------------
    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: panel.visible ? panel.top : parent.bottom
        clip: true
        contentWidth: width
        contentHeight: content.height + 32
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: 16
            y: 8
            width: scroller.width - 32
            spacing: 20

            // Header.
            Row {
                spacing: 14
                Rectangle {
                    width: 52
                    height: 52
                    radius: 14
                    color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.12)
                    DsIcon { anchors.centerIn: parent; name: "menu_book"; size: 28; color: page.accent }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DsText { text: "上传课程文件"; size: 18; font.weight: Font.DemiBold }
                    DsText {
                        width: content.width - 66
                        text: "上传课程大纲、教材、课表或截图，系统将自动解析并生成课程信息"
                        size: 13
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }

            // Upload area.
            Rectangle {
                id: area
                objectName: "uploadArea"
                readonly property bool busy: ups.areaBusy
                width: content.width
                height: 180
                radius: 16
                color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, busy ? 0.05 : 0.03)
                border.width: busy ? 2 : 1.5
                border.color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, busy ? 0.4 : 0.2)
                Behavior on color { ColorAnimation { duration: 200 } }
                Behavior on border.color { ColorAnimation { duration: 200 } }

                Column {
                    objectName: "uploadIdle"
                    visible: !area.busy
                    anchors.centerIn: parent
                    spacing: 8
                    DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "cloud_upload"; size: 44; color: page.accent }
                    DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "点击选择文件或图片"; size: 16; font.weight: Font.DemiBold }
                    DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "支持 PDF、Word、Excel、CSV 以及图片"; size: 13; color: Theme.textSecondary }
                    DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "最大 10MB"; size: 12; color: Theme.textTertiary }
                }

                Column {
                    objectName: "uploadBusy"
                    visible: area.busy
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 8
                    DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: ups.stepIcon; size: 44; color: page.accent }
                    DsText {
                        objectName: "uploadFileName"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: ups.fileNameText
                        size: 16
                        font.weight: Font.DemiBold
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    DsText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: ups.statusText
                        size: 13
                        color: Theme.textSecondary
                    }
                }

                TapHandler {
                    enabled: !ups.uploading
                    onTapped: ups.showUploadActionSheet()
                }
            }

            // Supported formats.
            DsText { text: "支持的文件格式"; size: 16; font.weight: Font.DemiBold }
            Column {
                width: content.width
                spacing: 8
                Repeater {
                    model: [
                        { label: "图片", extensions: ".jpg、.jpeg、.png、.webp", tint: "#5666C4", icon: "image" },
                        { label: "PDF", extensions: ".pdf", tint: "#C75B5B", icon: "picture_as_pdf" },
                        { label: "Word", extensions: ".doc、.docx", tint: "#6B7FD7", icon: "description" },
                        { label: "Excel", extensions: ".xls、.xlsx", tint: "#3E9B63", icon: "table_chart" },
                        { label: "CSV", extensions: ".csv", tint: "#C75B5B", icon: "grid_on" }
                    ]
                    delegate: Rectangle {
                        id: format
                        required property var modelData
                        readonly property color tint: modelData.tint
                        width: content.width
                        height: 56
                        radius: 12
                        color: Theme.cardColor
                        border.width: 1
                        border.color: Theme.cardBorderColor
                        Rectangle {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 36
                            height: 36
                            radius: 10
                            color: Qt.rgba(format.tint.r, format.tint.g, format.tint.b, 0.12)
                            DsIcon { anchors.centerIn: parent; name: format.modelData.icon; size: 20; color: format.tint }
                        }
                        Column {
                            x: 60
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            DsText { text: format.modelData.label; size: 14; font.weight: Font.Bold }
                            DsText { text: format.modelData.extensions; size: 12; color: Theme.textSecondary }
                        }
                    }
                }
            }

            // The road, always the same.
            DsText { text: "导入流程"; size: 16; font.weight: Font.DemiBold }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                Repeater {
                    model: ["上传文件", "文件解析", "确认课程"]
                    delegate: Row {
                        id: flowStep
                        required property string modelData
                        required property int index
                        spacing: 10
                        Rectangle {
                            visible: flowStep.index > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 2
                            color: Theme.dividerColor
                        }
                        Column {
                            spacing: 6
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 32
                                height: 32
                                radius: 16
                                color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.12)
                                DsText { anchors.centerIn: parent; text: String(flowStep.index + 1); color: page.accent; font.weight: Font.DemiBold }
                            }
                            DsText { anchors.horizontalCenter: parent.horizontalCenter; text: flowStep.modelData; size: 12; color: Theme.textSecondary }
                        }
                    }
                }
            }
        }
    }

    // ---- progress panel ----------------------------------------------------
    Rectangle {
        id: panel
        objectName: "progressPanel"
        visible: ups.showProgress
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 128
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor

        Row {
            id: markers
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            spacing: 8
            Repeater {
                model: [
                    { label: "上传", icon: "cloud_upload" },
                    { label: "解析", icon: "transform" },
                    { label: "提取", icon: "auto_awesome" }
                ]
                delegate: Row {
                    id: marker
                    required property var modelData
                    required property int index
                    readonly property bool done: index < ups.currentStep
                    readonly property bool current: index === ups.currentStep
                    readonly property color grey: Theme.textQuaternary
                    spacing: 8
                    Rectangle {
                        visible: marker.index > 0
                        y: 13  // through the middle of the 28-pixel marker
                        width: 48
                        height: 2
                        color: marker.index - 1 < ups.currentStep ? page.success : Theme.dividerColor
                        Behavior on color { ColorAnimation { duration: 400 } }
                    }
                    Column {
                        spacing: 4
                        Rectangle {
                            id: markerDot
                            objectName: "stepMarker_" + marker.index
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 28
                            height: 28
                            radius: 14
                            color: marker.done ? page.success : marker.current ? page.accent : Theme.inputBg
                            Behavior on color { ColorAnimation { duration: 400 } }
                            DsIcon {
                                anchors.centerIn: parent
                                name: marker.done ? "check" : marker.modelData.icon
                                size: 16
                                color: marker.done || marker.current ? "white" : marker.grey
                            }
                        }
                        DsText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: marker.modelData.label
                            size: 12
                            color: marker.index <= ups.currentStep ? page.accent : marker.grey
                            font.weight: marker.index <= ups.currentStep ? Font.DemiBold : Font.Normal
                        }
                    }
                }
            }
        }

        Rectangle {
            id: track
            objectName: "progressTrack"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            y: markers.y + markers.height + 12
            height: 6
            radius: 3
            color: Theme.inputBg
            Rectangle {
                objectName: "progressFill"
                width: parent.width * Math.max(0, Math.min(1, ups.progress))
                height: parent.height
                radius: 3
                color: page.accent
            }
        }
        DsText {
            objectName: "progressStatus"
            anchors.left: track.left
            anchors.right: track.right
            anchors.top: track.bottom
            anchors.topMargin: 8
            text: ups.statusText
            size: 12
            color: Theme.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
