pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Kit

// "/home": the dashboard every signed-in user lands on. The day hero, the
// quick actions, today's tasks and timetable, the week's study time, the
// upcoming exams and the courses, in a wide layout (a window at least 900
// wide on the desktop) or a narrow one. Every rule is HomeController's; this
// file lays the page out. Pulling the page down refreshes it.
Item {
    id: page

    readonly property HomeController homeState: ctl
    readonly property bool wide: ctl.isWideLayout(Window.width)
    readonly property real inset: page.wide ? 34 : 16

    // True once the window has shown a frame of this page. What lies below
    // the fold at start is made then, so that the first frame does not wait
    // for it; its entrance runs on the controller's clock like the rest.
    property bool firstFrameShown: false

    objectName: "homeScreen"

    HomeController {
        id: ctl
    }
    Component.onCompleted: {
        ctl.start()
        page.watchFirstFrame()
    }

    // Latched by the window's first swapped frame. Swaps are signalled from
    // the render thread: connected to this object's method, the call queues
    // to this thread, and the connection goes with the object.
    property var watched: null // the window whose frame is awaited
    Window.onWindowChanged: page.watchFirstFrame()
    function watchFirstFrame(): void {
        const shownIn = page.Window.window
        if (page.firstFrameShown || !shownIn || page.watched === shownIn)
            return
        if (page.watched)
            page.watched.frameSwapped.disconnect(firstFrame.forward)
        page.watched = shownIn
        shownIn.frameSwapped.connect(firstFrame.forward)
    }
    AnimationController {
        id: firstFrame
        duration: 0
        onFinished: {
            if (page.watched)
                page.watched.frameSwapped.disconnect(firstFrame.forward)
            page.watched = null
            page.firstFrameShown = true
        }
    }

    Flickable {
        id: flick
        objectName: "homeScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + 40
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        onDragEnded: {
            if (flick.contentY < -64)
                ctl.refresh()
        }

        Column {
            id: body
            width: flick.width

            Repeater {
                model: 1
                delegate: page.wide ? topBar : appBar
            }
            Repeater {
                model: 1
                delegate: page.wide ? wideSections : narrowSections
            }
        }
    }

    Component {
        id: topBar
        HomeTopBar {
            objectName: "homeTopBar"
            width: body.width
            home: ctl
        }
    }
    Component {
        id: appBar
        HomeAppBar {
            objectName: "homeAppBar"
            width: body.width
            home: ctl
        }
    }

    component Gap: Item {
        property real size: 20
        width: 1
        height: size
    }

    Component {
        id: wideSections

        Column {
            objectName: "homeWideLayout"
            x: page.inset
            width: body.width - 2 * page.inset

            Gap {
                size: 24
            }
            HomeHero {
                home: ctl
            }
            Gap {}
            HomeSection {
                home: ctl
                begin: 0
                end: 0.24
                HomeQuickActions {
                    home: ctl
                    wide: true
                }
            }
            Gap {
                size: 24
            }
            HomeSection {
                home: ctl
                begin: 0.04
                end: 0.3

                Row {
                    id: columns
                    readonly property real leftWidth: (width - 28) * 26 / 41
                    width: parent.width
                    spacing: 28

                    Column {
                        width: columns.leftWidth

                        OSectionLabel {
                            visible: ctl.hasTasks
                            width: parent.width
                            title: "今日任务"
                            actionLabel: "全部"
                            onAction: ctl.push("/tasks")
                        }
                        HomeTaskList {
                            visible: ctl.hasTasks
                            home: ctl
                        }
                        Gap {
                            visible: ctl.hasTasks
                            size: 12
                        }
                        HomeReviewReminder {
                            visible: ctl.dueCount > 0
                            home: ctl
                        }
                        Gap {
                            visible: ctl.dueCount > 0
                            size: 16
                        }
                        OHairline {
                            width: parent.width
                        }
                        Gap {
                            size: 16
                        }
                        OSectionLabel {
                            width: parent.width
                            title: "今日课程"
                            actionLabel: "课程表"
                            onAction: ctl.push("/courses/schedule")
                        }
                        HomeTimetable {
                            home: ctl
                        }
                    }
                    Column {
                        width: columns.width - columns.leftWidth - 28
                        spacing: 20

                        HomeWeeklyPanel {
                            home: ctl
                        }
                        HomeExamsPanel {
                            home: ctl
                        }
                    }
                }
            }
            Gap {
                size: 28
            }
            HomeSection {
                objectName: "homeCourseSection"
                home: ctl
                begin: 0.1
                end: 0.38

                // Below the fold at start: made after the first frame.
                Repeater {
                    model: page.firstFrameShown ? 1 : 0
                    delegate: Column {
                        width: parent ? parent.width : 0

                        OSectionLabel {
                            width: parent.width
                            title: "我的课程"
                            actionLabel: "全部"
                            onAction: ctl.push("/courses")
                        }
                        HomeCourseRow {
                            home: ctl
                            wide: true
                        }
                    }
                }
            }
            Gap {
                size: 24
            }
        }
    }

    Component {
        id: narrowSections

        Column {
            objectName: "homeNarrowLayout"
            x: page.inset
            width: body.width - 2 * page.inset

            HomeHero {
                home: ctl
            }
            Gap {
                size: 12
                visible: !ctl.hasTasks
            }
            HomeHeroAction {
                visible: !ctl.hasTasks
                home: ctl
            }
            Gap {
                size: 16
            }
            HomeSection {
                home: ctl
                begin: 0.24
                end: 0.48
                HomeQuickActions {
                    home: ctl
                    wide: false
                }
            }
            Gap {}
            HomeSection {
                visible: ctl.hasTasks
                home: ctl
                begin: 0.28
                end: 0.52

                OSectionLabel {
                    width: parent.width
                    title: "今日任务"
                    actionLabel: "全部"
                    onAction: ctl.push("/tasks")
                }
                HomeTaskList {
                    home: ctl
                }
            }
            // Below the fold of a small window: made after the first frame.
            Repeater {
                model: page.firstFrameShown ? 1 : 0
                delegate: Column {
                    width: parent ? parent.width : 0

                    Gap {}
                    OSectionLabel {
                        width: parent.width
                        title: "目标课程"
                        actionLabel: "课程库"
                        onAction: ctl.push("/goal-library")
                    }
                    HomeGoalCourses {
                        home: ctl
                    }
                    Gap {}
                    OSectionLabel {
                        width: parent.width
                        title: "本周概览"
                    }
                    HomeWeekOverview {
                        home: ctl
                    }
                    Gap {
                        visible: ctl.dueCount > 0
                    }
                    HomeReviewReminder {
                        visible: ctl.dueCount > 0
                        home: ctl
                    }
                    Gap {}
                    HomeSection {
                        home: ctl
                        begin: 0.38
                        end: 0.64

                        OHairline {
                            width: parent.width
                        }
                        Gap {
                            size: 16
                        }
                        OSectionLabel {
                            width: parent.width
                            title: "今日课程"
                            actionLabel: "课程表"
                            onAction: ctl.push("/courses/schedule")
                        }
                        HomeTimetable {
                            home: ctl
                        }
                    }
                    Gap {
                        visible: examsSection.visible
                    }
                    HomeSection {
                        id: examsSection
                        visible: !ctl.examsLoading && !ctl.examsFailed && ctl.exams.length > 0
                        home: ctl
                        begin: 0.44
                        end: 0.7

                        OSectionLabel {
                            width: parent.width
                            title: "近期考试"
                        }
                        HomeExamsStrip {
                            home: ctl
                        }
                    }
                }
            }
            Gap {
                size: 24
            }
        }
    }
}
