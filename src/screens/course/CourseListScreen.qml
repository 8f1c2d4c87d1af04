pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses": the student's courses as cards, the hub of the course pages.
// Every rule is CourseListScreenState's; this file draws.
Item {
    id: page

    readonly property CourseListScreenState listState: cls
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    CourseListScreenState {
        id: cls
    }
    Component.onCompleted: cls.start()

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        objectName: "courseListBar"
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
                objectName: cls.selectMode ? "exitSelectButton" : "backButton"
                icon: cls.selectMode ? "close" : "arrow_back"
                tip: cls.selectMode ? "退出多选" : "返回"
                onActivated: cls.selectMode ? cls.exitSelectMode() : cls.goBack()
            }
            DsText {
                objectName: "courseListTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: cls.selectMode ? cls.selectionTitle : "我的课程"
                size: 20
                font.weight: Font.DemiBold
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: !cls.selectMode

            CourseBarButton {
                objectName: "addCourseButton"
                icon: "add"
                tip: "添加课程"
                onActivated: cls.openCreate()
            }
            CourseBarButton {
                objectName: "courseFilesButton"
                icon: "folder_open"
                tip: "课程文件"
                onActivated: cls.openFiles()
            }
            CourseBarButton {
                objectName: "selectButton"
                visible: !cls.empty && !cls.loading
                icon: "checklist"
                tip: "多选"
                onActivated: cls.enterSelectMode()
            }
            CourseBarButton {
                id: deleteButton
                objectName: "deleteButton"
                visible: !cls.empty && !cls.loading
                icon: "delete_outline"
                tip: "删除"
                onActivated: cls.enterSelectMode()
            }
        }

        Item {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: cls.selectMode
            width: selectAllText.implicitWidth + 20
            height: 36
            objectName: "selectAllButton"

            DsText {
                id: selectAllText
                anchors.centerIn: parent
                text: cls.allSelected ? "取消全选" : "全选"
                size: 15
                color: page.accent
            }
            TapHandler {
                onTapped: cls.toggleSelectAll()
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

        // Placeholders until the first load has ended.
        Column {
            objectName: "courseSkeleton"
            visible: cls.loading
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            Repeater {
                model: 5
                delegate: GlassLite {
                    id: skeletonCard
                    required property int index
                    width: parent.width
                    height: 76
                    radius: 12
                    strength: 0.08

                    // Hidden once the list has loaded; then it stops following the
                    // page's shimmer, which would otherwise redraw the window at
                    // every tick.
                    readonly property real t: skeletonCard.visible ? cls.shimmer.value : 0
                    readonly property color ink: Theme.dark ? "white" : "black"

                    Rectangle {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 48
                        height: 48
                        radius: 14
                        color: Qt.rgba(skeletonCard.ink.r, skeletonCard.ink.g, skeletonCard.ink.b,
                                       cls.shimmerOpacity(skeletonCard.t, 0.15 * skeletonCard.index))
                    }
                    Rectangle {
                        x: 80
                        y: 18
                        width: parent.width - 96
                        height: 16
                        radius: 4
                        color: Qt.rgba(skeletonCard.ink.r, skeletonCard.ink.g, skeletonCard.ink.b,
                                       cls.shimmerOpacity(skeletonCard.t, 0.15 * skeletonCard.index + 0.1))
                    }
                    Rectangle {
                        x: 80
                        y: 44
                        width: 120
                        height: 12
                        radius: 4
                        color: Qt.rgba(skeletonCard.ink.r, skeletonCard.ink.g, skeletonCard.ink.b,
                                       cls.shimmerOpacity(skeletonCard.t, 0.15 * skeletonCard.index + 0.2))
                    }
                }
            }
        }

        // The first load got no answer and nothing is listed.
        Column {
            objectName: "courseLoadError"
            visible: !cls.loading && cls.empty && cls.loadError.length > 0
            anchors.centerIn: parent
            spacing: 14

            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "cloud_off"; size: 44; color: Theme.textQuaternary }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: cls.loadError
                color: Theme.textSecondary
            }
            DsButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "重试"
                onPressed: cls.retry()
            }
        }

        // No course.
        Column {
            objectName: "courseEmptyState"
            visible: !cls.loading && cls.empty && cls.loadError.length === 0
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 460)
            spacing: 12

            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "menu_book"; size: 56; color: page.accent }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "从学习目标开始"
                size: 20
                font.weight: Font.DemiBold
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "按目标生成课程，或导入你自己的学习资料"
                color: Theme.textSecondary
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                DsButton { objectName: "emptyGoalButton"; label: "按目标添加"; onPressed: cls.openGoalLibrary() }
                DsButton { objectName: "emptyUploadButton"; label: "文件导入"; variant: "secondary"; onPressed: cls.openUpload() }
                DsButton { objectName: "emptyCreateButton"; label: "手动添加"; variant: "secondary"; onPressed: cls.openCreateWithoutWaiting() }
            }
        }

        BoundListView {
            id: list
            objectName: "courseList"
            visible: !cls.loading && !cls.empty
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 12
            cacheBuffer: 200
            model: cls.courses
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: {
                if (contentY - originY < -70)
                    cls.refresh()
            }

            headerContent: Item {
                width: list.width
                height: banner.height + 12

                GlassLite {
                    id: banner
                    objectName: "importBanner"
                    width: parent.width
                    height: 64
                    radius: 12
                    strength: 0.08
                    y: 4

                    DsIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; name: "upload_file"; size: 24; color: page.accent }
                    Column {
                        x: 52
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        DsText { text: "从文件导入课程"; size: 15; font.weight: Font.DemiBold }
                        DsText { text: "上传文件，自动识别生成课程信息"; size: 12; color: Theme.textSecondary }
                    }
                    DsIcon { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; name: "chevron_right"; size: 22; color: Theme.textTertiary }
                    TapHandler { onTapped: cls.openUpload() }
                }
            }
            footerContent: Item { width: list.width; height: 80 }

            delegate: Item {
                id: row

                required property int index
                required property double courseId
                required property string name
                required property string teacher
                required property string creditText
                required property color courseColor
                required property string examText
                required property bool selected

                readonly property real q: cls.entranceDone ? 1 : cls.cardProgress(cls.entrance.value, index)

                objectName: "courseRow_" + courseId
                width: list.width
                height: 76
                opacity: q
                transform: Translate { x: 30 * (1 - row.q) }

                // Outside the select mode the card can be swiped away.
                SpringSwipeTrigger {
                    id: swipe
                    objectName: "courseSwipe_" + row.courseId
                    visible: !cls.selectMode
                    anchors.fill: parent
                    background: Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.15)
                    }
                    onTrigger: (rect, direction) => {
                        const laidOut = deleteButton.visible && deleteButton.width > 0
                        cls.flyToDelete(row.courseId, flying.sceneRect(rect), laidOut,
                                          flying.centreOf(deleteButton))
                    }

                    SpringPress {
                        objectName: "courseCard_" + row.courseId
                        width: swipe.width
                        height: swipe.height
                        pressedScale: 0.96
                        onTap: cls.openCourse(row.courseId)
                        CourseCardView {
                            width: parent.width
                            height: parent.height
                            courseId: row.courseId
                            name: row.name
                            teacher: row.teacher
                            creditText: row.creditText
                            courseColor: row.courseColor
                            examText: row.examText
                            selectMode: cls.selectMode
                            selected: row.selected
                        }
                    }
                }

                SpringPress {
                    objectName: "courseSelectCard_" + row.courseId
                    visible: cls.selectMode
                    anchors.fill: parent
                    pressedScale: 0.96
                    tappable: cls.selectMode
                    onTap: cls.toggleSelect(row.courseId)
                    CourseCardView {
                        width: parent.width
                        height: parent.height
                        name: row.name
                        teacher: row.teacher
                        creditText: row.creditText
                        courseColor: row.courseColor
                        examText: row.examText
                        selectMode: cls.selectMode
                        selected: row.selected
                    }
                }
            }
        }

        DsSpinner {
            visible: cls.refreshing
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
        }

        FlyingCardLayer {
            id: flying
            anchors.fill: parent
            flights: cls.flights
            face: Component {
                CourseCardView {
                    property double flyingItemId
                    readonly property var card: cls.courses.card(flyingItemId)
                    name: card.name || ""
                    teacher: card.teacher || ""
                    creditText: card.creditText || ""
                    courseColor: card.courseColor || "#4F46E5"
                    examText: card.examText || ""
                }
            }
        }
    }

    // ---- floating calendar button ------------------------------------------
    Rectangle {
        objectName: "scheduleButton"
        visible: !cls.selectMode && !cls.loading
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        radius: 18
        color: page.accent
        DsIcon { anchors.centerIn: parent; name: "calendar_month"; size: 26; color: "white" }
        TapHandler { onTapped: cls.openSchedule() }
        LazyTip {
            tipText: "课程表"
            shown: scheduleHover.hovered
        }
        HoverHandler { id: scheduleHover }
    }

    // ---- batch bar (select mode) --------------------------------------------
    Rectangle {
        id: batchBar
        objectName: "batchBar"
        visible: cls.selectMode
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
            text: cls.batchCountText
            size: 15
        }
        Rectangle {
            id: batchDelete
            objectName: "batchDeleteButton"
            readonly property bool active: cls.canBatchDelete
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: batchRow.implicitWidth + 32
            height: 40
            radius: 20
            color: page.danger
            opacity: active || cls.deleting ? 1 : 0.4

            Row {
                id: batchRow
                anchors.centerIn: parent
                spacing: 6
                DsSpinner { visible: cls.deleting; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsIcon { visible: !cls.deleting; name: "delete"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: cls.deleting ? "删除中..." : "删除选中"
                    color: "white"
                    size: 15
                }
            }
            TapHandler {
                enabled: batchDelete.active
                onTapped: cls.batchDelete()
            }
        }
    }
}
