pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses/material/:id": a course's lecture notes as a reading view and
// as a slide deck. Every rule is MaterialViewerScreenState's; this file
// draws.
Item {
    id: page

    property double courseId
    property string courseName: "智能讲义"
    property bool openPpt: false
    readonly property MaterialViewerScreenState viewerState: mvs
    readonly property color accent: "#6B7FD7"

    MaterialViewerScreenState {
        id: mvs
        courseId: page.courseId
        courseName: page.courseName
    }
    Component.onCompleted: mvs.start(page.openPpt)

    Item {
        id: bar
        x: 16
        y: 10
        width: parent.width - 32
        height: 44
        CourseBarButton {
            id: back
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow_back"
            tip: "返回"
            onActivated: mvs.goBack()
        }
        DsText {
            objectName: "viewerTitle"
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: page.courseName
            size: 20
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Rectangle {
        id: tabs
        x: 16
        y: bar.y + bar.height + 6
        width: parent.width - 32
        height: 40
        radius: 12
        color: Theme.inputBg
        Row {
            anchors.fill: parent
            anchors.margins: 4
            Repeater {
                model: [
                    { "key": "lecture", "label": "讲义阅读", "icon": "menu_book", "lecture": true },
                    { "key": "slides", "label": "PPT 预览", "icon": "slideshow", "lecture": false }
                ]
                delegate: Rectangle {
                    id: tab
                    required property var modelData
                    readonly property bool selected: mvs.showLecture === tab.modelData.lecture
                    objectName: "tab_" + tab.modelData.key
                    width: (tabs.width - 8) / 2
                    height: tabs.height - 8
                    radius: 9
                    color: tab.selected ? page.accent : "transparent"
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: tab.modelData.icon
                            size: 18
                            color: tab.selected ? "white" : Theme.textSecondary
                        }
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: tab.modelData.label
                            size: 14
                            color: tab.selected ? "white" : Theme.textSecondary
                            font.weight: tab.selected ? Font.DemiBold : Font.Normal
                        }
                    }
                    TapHandler { onTapped: mvs.selectLecture(tab.modelData.lecture) }
                }
            }
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: tabs.y + tabs.height + 12

        DsSpinner {
            objectName: "viewerLoading"
            visible: mvs.loading
            anchors.centerIn: parent
            size: 32
        }

        DsText {
            objectName: "viewerEmpty"
            visible: !mvs.loading && !mvs.hasChapters
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "讲义尚未生成或生成中，请稍后再试"
            color: Theme.textSecondary
            size: 15
        }

        ListView {
            id: reading
            objectName: "readingList"
            visible: !mvs.loading && mvs.hasChapters && mvs.showLecture
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            clip: true
            model: visible ? mvs.readingRows : []
            reuseItems: true
            cacheBuffer: 400
            delegate: Item {
                id: row
                required property readingRow modelData
                required property int index
                width: reading.width
                height: row.modelData.heading ? heading.height + 22 + (row.index > 0 ? 18 : 0) : paragraph.height + 10
                Column {
                    id: heading
                    visible: row.modelData.heading
                    y: row.index > 0 ? 18 : 0
                    width: parent.width
                    spacing: 8
                    DsText {
                        width: parent.width
                        text: row.modelData.heading ? row.modelData.text : ""
                        color: page.accent
                        size: 18
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    Rectangle { width: 32; height: 3; radius: 1.5; color: page.accent }
                }
                DsText {
                    id: paragraph
                    visible: !row.modelData.heading
                    width: parent.width
                    text: row.modelData.heading ? "" : row.modelData.text
                    size: 15
                    lineHeight: 1.5
                    wrapMode: Text.Wrap
                }
            }
        }

        ListView {
            id: deck
            objectName: "slideDeck"
            readonly property real slideWidth: width * 0.92
            visible: !mvs.loading && mvs.hasChapters && !mvs.showLecture
            anchors.fill: parent
            anchors.bottomMargin: 16
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            preferredHighlightBegin: (width - slideWidth) / 2
            preferredHighlightEnd: (width + slideWidth) / 2
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: visible ? mvs.slides : []
            delegate: Item {
                id: slot
                required property lectureSlide modelData
                required property int index
                objectName: "slide_" + slot.index
                width: deck.slideWidth
                height: deck.height
                Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    radius: 16
                    color: "white"
                    border.color: "#E5E7EB"
                    border.width: 1

                    Column {
                        visible: slot.modelData.cover
                        anchors.centerIn: parent
                        width: parent.width - 64
                        spacing: 14
                        DsText {
                            objectName: "coverTitle"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: slot.modelData.title
                            color: page.accent
                            size: 30
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        DsText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: "Brenmoor 智能课件"
                            color: "#9CA3AF"
                            size: 15
                        }
                    }

                    Item {
                        visible: !slot.modelData.cover
                        anchors.fill: parent
                        anchors.margins: 32
                        anchors.bottomMargin: 56
                        DsText {
                            id: slideTitle
                            objectName: "slideTitle"
                            width: parent.width
                            text: slot.modelData.title
                            color: page.accent
                            size: 22
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            id: slideBar
                            anchors.top: slideTitle.bottom
                            anchors.topMargin: 10
                            width: 40
                            height: 4
                            radius: 2
                            color: page.accent
                        }
                        ListView {
                            id: slideLines
                            anchors.top: slideBar.bottom
                            anchors.topMargin: 18
                            anchors.bottom: parent.bottom
                            width: parent.width
                            clip: true
                            spacing: 12
                            model: slot.modelData.lines
                            delegate: DsText {
                                required property string modelData
                                width: slideLines.width
                                text: modelData
                                color: "#1F2937"
                                size: 16
                                lineHeight: 1.4
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    Row {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 16
                        spacing: 6
                        opacity: 0.35
                        BrandMark { anchors.verticalCenter: parent.verticalCenter }
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Brenmoor"
                            color: page.accent
                            size: 14
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}
