pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// Today's timetable: one row per class slot with its times, a rail of dots
// joined by lines and a card; or the empty card that leads to the goal
// course library.
Column {
    id: table

    required property HomeController home

    width: parent ? parent.width : 0
    spacing: 16

    SpringPress {
        objectName: "home-today-courses-empty"
        visible: table.home.todayCourses.length === 0
        width: table.width
        height: 72
        pressedScale: 0.96
        haptic: false
        Accessible.role: Accessible.Button
        Accessible.name: "查看目标课程"
        onTap: table.home.push("/goal-library")

        GlassLite {
            width: parent.width
            height: parent.height
            radius: 18
            padding: 16

            Item {
                anchors.fill: parent

                DsIcon {
                    id: moon
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    name: "bedtime"
                    iconSet: "material"
                    size: 22
                    color: Theme.accentColor
                }
                Column {
                    anchors.left: moon.right
                    anchors.leftMargin: 12
                    anchors.right: chevron.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    DsText {
                        text: "今天没有安排课程"
                        size: 14
                        font.weight: Font.Medium
                        color: Theme.textPrimary
                    }
                    DsText {
                        text: "去目标课程库继续学习"
                        size: 12
                        color: Theme.textSecondary
                    }
                }
                DsIcon {
                    id: chevron
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    size: 14
                    color: Theme.textTertiary
                }
            }
        }
    }

    Repeater {
        model: table.home.todayCourses

        Item {
            id: row
            required property var modelData
            required property int index
            readonly property bool last: row.index === table.home.todayCourses.length - 1

            objectName: "homeClass" + row.index
            width: table.width
            height: card.height

            Column {
                id: times
                width: 52
                spacing: 2
                DsText {
                    text: row.modelData.startTime
                    size: 13
                    font.weight: Font.DemiBold
                    color: row.modelData.color
                }
                DsText {
                    text: row.modelData.endTime
                    size: 11
                    color: Theme.withOpacity(row.modelData.color, 0.6)
                }
            }
            // The rail: the dot, and on every row but the last a line to the
            // next row's dot.
            Item {
                id: rail
                x: 52
                width: 24
                height: parent.height

                Rectangle {
                    objectName: "homeRailLine" + row.index
                    visible: !row.last
                    x: (parent.width - width) / 2
                    y: 14
                    width: 2
                    height: parent.height - 14 + table.spacing
                    color: Theme.withOpacity(row.modelData.color, 0.15)
                }
                Rectangle {
                    x: (parent.width - 16) / 2
                    y: 1
                    width: 16
                    height: 16
                    radius: 8
                    color: Theme.withOpacity(row.modelData.color, 0.3)
                }
                Rectangle {
                    x: (parent.width - width) / 2
                    y: 4
                    width: 10
                    height: 10
                    radius: 5
                    color: row.modelData.color
                }
            }
            SpringPress {
                id: card
                anchors.left: rail.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                height: cardBody.implicitHeight + 24
                pressedScale: 0.98
                haptic: false
                onTap: table.home.openTimetable()

                GlassLite {
                    width: parent.width
                    height: parent.height
                    radius: 14
                    padding: 12

                    Column {
                        id: cardBody
                        width: parent.width
                        spacing: 4
                        DsText {
                            width: parent.width
                            text: row.modelData.name
                            size: 14
                            font.weight: Font.DemiBold
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Row {
                            visible: row.modelData.hasTeacher
                            spacing: 4
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "person"
                                iconSet: "material"
                                size: 13
                                color: Theme.textTertiary
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.teacher
                                size: 12
                                color: Theme.textSecondary
                            }
                        }
                        Row {
                            visible: row.modelData.hasLocation
                            spacing: 4
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "place"
                                iconSet: "material"
                                size: 13
                                color: Theme.textTertiary
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.location
                                size: 12
                                color: Theme.textSecondary
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
