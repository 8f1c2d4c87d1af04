pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Kit

// "/cet": the exam-English home. Stages with the exam countdown, today's
// words, the stage's chapters and lessons, and the ways into practice.
// Every rule is CetHomeController's; this file lays the page out.
Item {
    id: page

    readonly property CetHomeController homeState: ctl
    readonly property real sideMargin: 24
    readonly property real availableWidth: Math.max(0, width - 2 * sideMargin)
    readonly property bool wide: ctl.isWideLayout(availableWidth)

    CetHomeController {
        id: ctl
    }
    Component.onCompleted: ctl.start()

    AmbientBlobs {
        anchors.fill: parent
    }

    // Pull-to-refresh: shown while the list is pulled down or reloading.
    DsSpinner {
        objectName: "cetRefreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        size: 22
        visible: ctl.refreshing || flick.contentY < -24
        running: visible
    }

    Flickable {
        id: flick
        objectName: "cetScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + 12 + 24
        boundsBehavior: Flickable.DragAndOvershootBounds
        onDragEnded: {
            if (contentY < -64)
                ctl.refresh()
        }

        Column {
            id: body
            x: page.sideMargin
            y: 12
            width: page.availableWidth

            CetHeader {
                width: parent.width
                home: ctl
            }
            Item {
                width: 1
                height: 16
            }
            Repeater {
                model: 1
                delegate: page.wide ? wideLayout : narrowLayout
            }
        }
    }

    Component {
        id: wideLayout

        Row {
            id: columns
            objectName: "cetWideLayout"
            readonly property real leftWidth: (width - 24) * 7 / 12
            spacing: 24
            width: page.availableWidth

            Column {
                width: columns.leftWidth

                CetHeroCard {
                    width: parent.width
                    home: ctl
                }
                Item {
                    width: 1
                    height: 24
                }
                SectionHeader {
                    width: parent.width
                    icon: "menu_book"
                    title: "学习内容"
                    subtitle: "单词 · 语法 · 时态"
                }
                Item {
                    width: 1
                    height: 12
                }
                CetChapterList {
                    width: parent.width
                    home: ctl
                }
            }
            Column {
                width: columns.width - columns.leftWidth - 24

                SectionHeader {
                    width: parent.width
                    icon: "bolt"
                    title: "专项训练"
                    subtitle: "填空 · 综合测验 · AI 口语"
                }
                Item {
                    width: 1
                    height: 12
                }
                CetPracticeCards {
                    width: parent.width
                    home: ctl
                }
            }
        }
    }

    Component {
        id: narrowLayout

        Column {
            objectName: "cetNarrowLayout"
            width: page.availableWidth

            CetHeroCard {
                width: parent.width
                home: ctl
            }
            Item {
                width: 1
                height: 24
            }
            SectionHeader {
                width: parent.width
                icon: "menu_book"
                title: "学习内容"
                subtitle: "单词 · 语法 · 时态"
            }
            Item {
                width: 1
                height: 12
            }
            CetChapterList {
                width: parent.width
                home: ctl
            }
            Item {
                width: 1
                height: 24
            }
            SectionHeader {
                width: parent.width
                icon: "bolt"
                title: "专项训练"
                subtitle: "填空 · 综合测验 · AI 口语"
            }
            Item {
                width: 1
                height: 12
            }
            CetPracticeCapsules {
                width: parent.width
                home: ctl
            }
        }
    }
}
