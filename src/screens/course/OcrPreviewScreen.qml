import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses/upload/ocr": the text extracted from one uploaded file, and the
// way on to the AI course recognition. Rules are OcrPreviewScreenState's.
Item {
    id: page

    property var fileId: null
    property string fileName
    readonly property OcrPreviewScreenState previewState: ops
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"
    readonly property color success: "#3E9B63"

    OcrPreviewScreenState {
        id: ops
        fileId: page.fileId
        fileName: page.fileName
    }
    Component.onCompleted: ops.start()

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
                onActivated: ops.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "文件识别"
                size: 20
                font.weight: Font.DemiBold
            }
        }
    }

    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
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

            // The file.
            Rectangle {
                width: content.width
                height: 72
                radius: 14
                color: Theme.cardColor
                border.width: 1
                border.color: Theme.cardBorderColor
                Rectangle {
                    id: fileTile
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    radius: 12
                    color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.12)
                    DsIcon { anchors.centerIn: parent; name: "description"; size: 24; color: page.accent }
                }
                Column {
                    anchors.left: fileTile.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DsText {
                        objectName: "ocrFileName"
                        width: parent.width
                        text: ops.fileName
                        size: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    // A fixed line: it does not follow the extraction's state.
                    DsText { objectName: "ocrFileLine"; text: "正在分析文件内容..."; size: 12; color: Theme.textSecondary }
                }
            }

            // Extraction under way.
            Column {
                objectName: "ocrProcessing"
                visible: ops.processing
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64
                    height: 64
                    radius: 18
                    color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.12)
                    DsSpinner { anchors.centerIn: parent; size: 28; color: page.accent }
                }
                DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "正在识别文件内容"; size: 16; font.weight: Font.DemiBold }
                DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "正在提取课程信息，请稍候..."; size: 13; color: Theme.textSecondary }
            }

            // Failed.
            Column {
                objectName: "ocrError"
                visible: !ops.processing && ops.hasError
                width: content.width
                spacing: 10
                DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 48; color: page.danger }
                DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "识别失败"; size: 16; font.weight: Font.DemiBold }
                DsText {
                    objectName: "ocrErrorText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: ops.error
                    size: 13
                    color: Theme.textSecondary
                }
                DsButton {
                    objectName: "retryButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "重试"
                    onPressed: ops.retry()
                }
            }

            // The text.
            Column {
                objectName: "ocrResult"
                visible: !ops.processing && !ops.hasError && ops.hasResult
                width: content.width
                spacing: 14
                Row {
                    spacing: 10
                    Rectangle {
                        width: 32
                        height: 32
                        radius: 10
                        color: Qt.rgba(page.success.r, page.success.g, page.success.b, 0.12)
                        DsIcon { anchors.centerIn: parent; name: "check"; size: 20; color: page.success }
                    }
                    DsText { anchors.verticalCenter: parent.verticalCenter; text: "识别完成"; size: 16; font.weight: Font.DemiBold }
                }
                Rectangle {
                    width: content.width
                    height: textColumn.height + 28
                    radius: 14
                    color: Theme.cardColor
                    border.width: 1
                    border.color: Theme.cardBorderColor
                    Column {
                        id: textColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 10
                        Item {
                            width: parent.width
                            height: 22
                            DsText { anchors.verticalCenter: parent.verticalCenter; text: "识别结果"; size: 14; font.weight: Font.DemiBold }
                            DsText {
                                objectName: "ocrLength"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: ops.lengthText
                                size: 12
                                color: Theme.textSecondary
                            }
                        }
                        DsText {
                            objectName: "ocrText"
                            width: parent.width
                            text: ops.shownText
                            size: 13
                            color: Theme.textSecondary
                            wrapMode: Text.Wrap
                            maximumLineCount: 20
                            elide: Text.ElideRight
                        }
                    }
                }
                Rectangle {
                    id: generate
                    objectName: "generateButton"
                    width: content.width
                    height: 48
                    radius: 14
                    color: page.accent
                    opacity: ops.canGenerate ? 1 : 0.5
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "auto_awesome"; size: 20; color: "white" }
                        DsText { anchors.verticalCenter: parent.verticalCenter; text: "生成课程"; size: 15; color: "white"; font.weight: Font.DemiBold }
                    }
                    TapHandler {
                        onTapped: ops.goToPreview()
                    }
                }
            }
        }
    }
}
