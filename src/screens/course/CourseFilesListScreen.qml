pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses/files": the files uploaded for course import, with select mode
// and batch delete. Every rule is CourseFilesListScreenState's; this file
// draws.
Item {
    id: page

    readonly property CourseFilesListScreenState filesState: cfs
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    CourseFilesListScreenState {
        id: cfs
    }
    Component.onCompleted: cfs.start()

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
                objectName: cfs.selectMode ? "exitSelectButton" : "backButton"
                icon: cfs.selectMode ? "close" : "arrow_back"
                tip: cfs.selectMode ? "退出多选" : "返回"
                onActivated: cfs.selectMode ? cfs.exitSelectMode() : cfs.goBack()
            }
            DsText {
                objectName: "filesTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: cfs.selectMode ? cfs.selectionTitle : "课程文件"
                size: 20
                font.weight: Font.DemiBold
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: !cfs.selectMode

            CourseBarButton {
                objectName: "selectButton"
                enabled: !cfs.empty
                icon: "checklist"
                tip: "多选"
                onActivated: cfs.enterSelectMode()
            }
            CourseBarButton {
                objectName: "addFileButton"
                icon: "add"
                tip: "上传文件"
                onActivated: cfs.openUpload()
            }
        }

        Item {
            objectName: "selectAllButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: cfs.selectMode
            width: selectAllText.implicitWidth + 20
            height: 36

            DsText {
                id: selectAllText
                anchors.centerIn: parent
                text: cfs.allSelected ? "取消全选" : "全选"
                size: 15
                color: page.accent
            }
            TapHandler {
                onTapped: cfs.toggleSelectAll()
            }
        }
    }

    // ---- body --------------------------------------------------------------
    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: batchBar.visible ? batchBar.top : parent.bottom

        DsSpinner {
            objectName: "filesSpinner"
            visible: cfs.loading
            anchors.centerIn: parent
            size: 28
        }

        Column {
            objectName: "filesEmptyState"
            visible: !cfs.loading && cfs.empty
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12

            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "cloud_upload"; size: 56; color: page.accent }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "暂无文件"
                size: 18
                font.weight: Font.DemiBold
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "上传课程文件，自动识别生成课程"
                color: Theme.textSecondary
            }
            DsButton {
                objectName: "emptyUploadButton"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "上传文件"
                onPressed: cfs.openUpload()
            }
        }

        ListView {
            id: list
            objectName: "filesList"
            visible: !cfs.loading && !cfs.empty
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 10
            model: cfs.files
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: {
                // Pulled down past the top margin.
                if (contentY - originY + topMargin < -70)
                    cfs.refresh()
            }
            topMargin: 4
            bottomMargin: 24

            delegate: Rectangle {
                id: card

                required property double fileId
                required property string fileName
                required property string sizeText
                required property string iconName
                required property string statusLabel
                required property color statusColor
                required property bool statusKnown
                required property bool parsed
                required property bool selected

                readonly property color chipColor: statusKnown ? statusColor : Theme.textSecondary

                objectName: "fileCard_" + fileId
                width: list.width
                height: 72
                radius: 12
                color: Theme.cardColor
                border.width: cfs.selectMode && selected ? 1.5 : 1
                border.color: cfs.selectMode && selected ? Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.5)
                                                         : Theme.cardBorderColor
                Behavior on border.color { ColorAnimation { duration: 200 } }

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12

                    Rectangle {
                        objectName: "selectBox_" + card.fileId
                        visible: cfs.selectMode
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 22
                        radius: 6
                        color: card.selected ? page.accent : "transparent"
                        border.width: card.selected ? 0 : 1.5
                        border.color: Theme.textQuaternary
                        Behavior on color { ColorAnimation { duration: 200 } }
                        DsIcon { anchors.centerIn: parent; visible: card.selected; name: "check"; size: 16; color: "white" }
                    }

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        height: 44
                        radius: 12
                        color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.1)
                        DsIcon { anchors.centerIn: parent; name: card.iconName; size: 24; color: page.accent }
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        DsText {
                            width: card.width - (cfs.selectMode ? 150 : 116) - (recognitionButton.visible ? 44 : 0)
                            text: card.fileName
                            size: 15
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Row {
                            spacing: 8
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.sizeText
                                size: 12
                                color: Theme.textSecondary
                            }
                            Rectangle {
                                objectName: "statusChip_" + card.fileId
                                anchors.verticalCenter: parent.verticalCenter
                                width: chipText.implicitWidth + 14
                                height: 20
                                radius: 10
                                color: Qt.rgba(card.chipColor.r, card.chipColor.g, card.chipColor.b, 0.1)
                                DsText {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: card.statusLabel
                                    size: 11
                                    color: card.chipColor
                                }
                            }
                        }
                    }
                }

                CourseBarButton {
                    id: recognitionButton
                    objectName: "recognitionButton_" + card.fileId
                    visible: card.parsed && !cfs.selectMode
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "auto_awesome"
                    tint: page.accent
                    tip: "查看识别结果"
                    onActivated: cfs.openRecognition(card.fileId)
                }

                TapHandler {
                    enabled: cfs.selectMode
                    onTapped: cfs.toggleSelect(card.fileId)
                }
            }
        }
    }

    // ---- batch bar (select mode) --------------------------------------------
    Rectangle {
        id: batchBar
        objectName: "batchBar"
        visible: cfs.selectMode
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 68
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor

        DsText {
            objectName: "batchCount"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: cfs.batchCountText
            size: 15
        }
        Rectangle {
            id: batchDelete
            objectName: "batchDeleteButton"
            readonly property bool active: cfs.canBatchDelete
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: batchRow.implicitWidth + 32
            height: 40
            radius: 20
            color: page.danger
            opacity: active || cfs.deleting ? 1 : 0.4

            Row {
                id: batchRow
                anchors.centerIn: parent
                spacing: 6
                DsSpinner { visible: cfs.deleting; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsIcon { visible: !cfs.deleting; name: "delete"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: cfs.deleting ? "删除中..." : "删除选中"
                    color: "white"
                    size: 15
                }
            }
            TapHandler {
                enabled: batchDelete.active
                onTapped: cfs.batchDelete()
            }
        }
    }
}
