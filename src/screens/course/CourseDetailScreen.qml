pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses/:id": one course with its lecture-materials card. Rules are
// CourseDetailState's; this file draws.
Item {
    id: page

    property double courseId
    readonly property CourseDetailState detailState: detail
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"
    readonly property color success: "#3E9B63"

    CourseDetailState {
        id: detail
        courseId: page.courseId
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
                onActivated: detail.goBack()
            }
            DsText {
                objectName: "courseDetailTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: detail.loading ? "" : (detail.hasCourse ? detail.name : "课程详情")
                size: 20
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                width: Math.min(implicitWidth, bar.width - 120)
            }
        }
        CourseBarButton {
            id: menuButton
            objectName: "courseMenuButton"
            visible: detail.hasCourse
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "more_vert"
            tip: "更多"
            onActivated: menu.open()

            Menu {
                id: menu
                y: menuButton.height
                MenuItem {
                    objectName: "editCourseItem"
                    text: "编辑课程"
                    onTriggered: detail.edit()
                }
                MenuItem {
                    objectName: "deleteCourseItem"
                    text: "删除课程"
                    palette.windowText: page.danger
                    onTriggered: detail.confirmDelete()
                }
            }
        }
    }

    DsSpinner {
        anchors.centerIn: parent
        visible: detail.loading
    }

    Column {
        objectName: "courseMissing"
        anchors.centerIn: parent
        visible: !detail.loading && !detail.hasCourse
        spacing: 10
        DsText { anchors.horizontalCenter: parent.horizontalCenter; text: detail.loadError.length > 0 ? detail.loadError : "课程不存在"; color: Theme.textSecondary }
        // Only a load that got no answer can be tried again.
        DsButton {
            objectName: "courseRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: detail.loadError.length > 0
            label: "重试"
            onPressed: detail.retryLoad()
        }
    }

    Flickable {
        id: scroller
        objectName: "courseDetailBody"
        visible: !detail.loading && detail.hasCourse
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 32, 820)
            spacing: 16

            // Header: the course icon and the two quick entries.
            Row {
                spacing: 20
                // The same tag as the course list's card icon: it flies here
                // when the detail opens and back when it closes.
                SharedElement {
                    objectName: "courseIcon"
                    tag: "course_icon_" + page.courseId
                    width: 64
                    height: 64
                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        color: Qt.rgba(detail.courseColor.r, detail.courseColor.g, detail.courseColor.b, 0.14)
                        DsIcon { anchors.centerIn: parent; name: "menu_book"; size: 34; color: detail.courseColor }
                    }
                }
                Repeater {
                    model: [
                        { key: "practice", label: "章节题库", icon: "quiz", tint: "#6B7FD7" },
                        { key: "videos", label: "视频课", icon: "play_circle", tint: "#FB7299" }
                    ]
                    delegate: Column {
                        id: entry
                        required property var modelData
                        objectName: "quickEntry_" + modelData.key
                        spacing: 4
                        width: 72
                        DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: entry.modelData.icon; size: 30; color: entry.modelData.tint }
                        DsText { anchors.horizontalCenter: parent.horizontalCenter; text: entry.modelData.label; size: 12; color: Theme.textSecondary }
                        TapHandler {
                            onTapped: entry.modelData.key === "practice" ? detail.openChapterPractice() : detail.openVideos()
                        }
                    }
                }
            }

            // Info panel in the course colour.
            Rectangle {
                width: column.width
                height: info.height + 32
                radius: 14
                color: Qt.rgba(detail.courseColor.r, detail.courseColor.g, detail.courseColor.b, 0.10)
                Column {
                    id: info
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 6
                    DsText { width: parent.width; text: detail.name; size: 22; font.weight: Font.DemiBold; color: detail.courseColor; wrapMode: Text.Wrap }
                    Repeater {
                        model: detail.infoLines
                        delegate: DsText {
                            required property string modelData
                            text: modelData
                            color: Theme.textSecondary
                        }
                    }
                }
            }

            Column {
                visible: detail.description.length > 0
                width: column.width
                spacing: 6
                DsText { text: "课程描述"; size: 16; font.weight: Font.DemiBold }
                DsText { width: parent.width; text: detail.description; wrapMode: Text.Wrap; color: Theme.textSecondary }
            }

            // The lecture-materials card.
            GlassLite {
                objectName: "materialsCard"
                width: column.width
                height: materials.height + 32
                radius: 14
                strength: 0.1

                Column {
                    id: materials
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10

                    Row {
                        spacing: 8
                        DsIcon { name: "description"; size: 20; color: page.accent }
                        DsText { text: "智能讲义与课件"; size: 16; font.weight: Font.DemiBold }
                    }
                    DsText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        size: 12
                        color: Theme.textTertiary
                        text: "根据课程名 AI 生成全章节讲义（Word）与课件（PPT），可下载学习。文件带 Brenmoor 水印；同名课程全平台共享，秒开不重复生成。"
                    }

                    // Ready.
                    Column {
                        objectName: "materialsReady"
                        visible: detail.materialsCase === CourseDetailState.Ready
                        width: parent.width
                        spacing: 10
                        DsText { text: detail.readyLine; color: page.success }
                        Row {
                            spacing: 10
                            DsButton { objectName: "viewDocButton"; width: (materials.width - 10) / 2; label: "在线看讲义"; onPressed: detail.openMaterial(false) }
                            DsButton { objectName: "viewPptButton"; width: (materials.width - 10) / 2; label: "在线看 PPT"; onPressed: detail.openMaterial(true) }
                        }
                        Row {
                            spacing: 10
                            DsButton { objectName: "downloadDocButton"; width: (materials.width - 10) / 2; variant: "secondary"; label: "下载 Word 讲义"; enabled: !detail.downloading; onPressed: detail.download(false) }
                            DsButton { objectName: "downloadPptButton"; width: (materials.width - 10) / 2; variant: "secondary"; label: "下载 PPT 课件"; enabled: !detail.downloading; onPressed: detail.download(true) }
                        }
                    }

                    // Being written.
                    Row {
                        objectName: "materialsGenerating"
                        visible: detail.materialsCase === CourseDetailState.Generating
                        spacing: 8
                        DsSpinner { size: 16; color: page.accent; anchors.verticalCenter: parent.verticalCenter }
                        DsText { text: "AI 正在编写全章节内容，约需 1~3 分钟…"; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    }

                    DsText {
                        visible: detail.materialsCase === CourseDetailState.Failed
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: detail.failureLine
                        color: page.danger
                    }
                    DsButton {
                        objectName: "generateButton"
                        visible: detail.materialsCase === CourseDetailState.Failed
                                 || detail.materialsCase === CourseDetailState.NotGenerated
                        width: parent.width
                        label: detail.materialsCase === CourseDetailState.Failed ? "✦ 重新生成" : "✦ 一键生成（全章节 Word + PPT）"
                        onPressed: detail.generate()
                    }
                }
            }

            Column {
                visible: detail.classSlots.length > 0
                width: column.width
                spacing: 8
                DsText { text: "课程安排"; size: 16; font.weight: Font.DemiBold }
                Repeater {
                    model: detail.classSlots
                    delegate: GlassLite {
                        id: slotCard
                        required property var modelData
                        width: column.width
                        height: 60
                        radius: 12
                        strength: 0.08
                        DsIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; name: "schedule"; size: 20; color: detail.courseColor }
                        Column {
                            x: 48
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            DsText { text: slotCard.modelData.line }
                            DsText { visible: slotCard.modelData.location.length > 0; text: slotCard.modelData.location; size: 12; color: Theme.textTertiary }
                        }
                    }
                }
            }
        }
    }
}
