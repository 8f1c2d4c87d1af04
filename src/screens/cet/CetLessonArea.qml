pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// The lessons under the expanded chapter: a loading row until they are
// loaded, a note when there are none, else one row per lesson.
Item {
    id: area

    required property CetHomeController home

    implicitHeight: 10 + (home.expandedLoaded ? lessons.height : 88)
    height: implicitHeight

    Item {
        objectName: "cetLessonsLoading"
        visible: !area.home.expandedLoaded
        y: 10
        width: area.width
        height: 88
        DsSpinner {
            anchors.centerIn: parent
            size: 20
            running: parent.visible
        }
    }

    Column {
        id: lessons
        visible: area.home.expandedLoaded
        x: 14
        y: 10
        width: area.width - 28
        spacing: 8

        Rectangle {
            objectName: "cetLessonsEmpty"
            visible: area.home.expandedLessons.length === 0
            width: parent.width
            height: emptyText.implicitHeight + 32
            radius: 16
            color: Theme.withOpacity(Theme.surfaceElevated, 0.6)
            DsText {
                id: emptyText
                anchors.centerIn: parent
                width: parent.width - 32
                text: "该章节的小节正在筹备中"
                size: 13
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }

        Repeater {
            model: area.home.expandedLessons

            delegate: SpringPress {
                id: row
                required property int index
                required property var modelData
                readonly property color tone: modelData.done ? Theme.statusSuccess : Theme.accentColor
                objectName: "cetLesson_" + index
                width: lessons.width
                height: panel.height
                pressedScale: 0.96
                onTap: area.home.openLesson(row.index)

                GlassLite {
                    id: panel
                    width: parent.width
                    radius: 16
                    padding: 12
                    strength: row.modelData.done ? 0.1 : 0.05

                    Item {
                        width: panel.width - 24
                        height: 30

                        Rectangle {
                            id: badge
                            width: 30
                            height: 30
                            radius: 15
                            color: Theme.withOpacity(row.tone, row.modelData.done ? 0.14 : 0.1)
                            DsIcon {
                                anchors.centerIn: parent
                                visible: row.modelData.done
                                name: "checkmark"
                                size: 14
                                color: row.tone
                            }
                            DsText {
                                anchors.centerIn: parent
                                visible: !row.modelData.done
                                text: String(row.modelData.sortOrder)
                                size: 12
                                font.weight: Font.ExtraBold
                                color: row.tone
                            }
                        }
                        DsText {
                            anchors.left: badge.right
                            anchors.leftMargin: 12
                            anchors.right: stateText.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.title
                            size: 15
                            font.weight: Font.DemiBold
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        DsText {
                            id: stateText
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.done ? "已学" : "学习"
                            size: 12
                            font.weight: Font.Bold
                            color: row.tone
                        }
                    }
                }
            }
        }
    }
}
