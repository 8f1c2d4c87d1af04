pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Demo
import Brenmoor.Core
import Brenmoor.Kit

// Task completion: today's five sample tasks; a tap marks one done or not
// done, and the counter and the bar follow.
Item {
    id: demo

    readonly property color green: "#3E9B63"
    readonly property color red: "#C75B5B"

    TaskCompletionDemoState {
        id: tasks
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            y: 16
            width: demo.width - 32

            Item {
                width: parent.width
                height: Math.max(heading.implicitHeight, counter.implicitHeight)

                DsText {
                    id: heading
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "今日任务"
                    size: 20
                    font.weight: Font.Bold
                    color: Theme.textPrimary
                }
                DsText {
                    id: counter
                    objectName: "taskCounter"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: tasks.counterText
                    size: 15
                    font.weight: Font.Medium
                    color: Theme.textSecondary
                }
            }
            Item { width: 1; height: 4 }

            Rectangle {
                width: parent.width
                height: 4
                radius: 4
                color: Theme.dark ? "#3A3A3C" : "#E5E5EA"

                Rectangle {
                    width: parent.width * tasks.progress
                    height: parent.height
                    radius: 4
                    color: demo.green
                }
            }
            Item { width: 1; height: 16 }

            Repeater {
                model: tasks.tasks

                Item {
                    id: row

                    required property string title
                    required property bool done
                    required property int index

                    width: column.width
                    height: Math.max(26, titleText.implicitHeight) + 12

                    Rectangle {
                        id: box
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        height: 26
                        radius: 12
                        border.width: 2
                        border.color: row.done ? demo.green : Theme.textQuaternary
                        color: row.done ? demo.green : "transparent"
                        Behavior on color { ColorAnimation { duration: 300; easing: tasks.easeInOut } }
                        Behavior on border.color { ColorAnimation { duration: 300; easing: tasks.easeInOut } }

                        DsIcon {
                            anchors.centerIn: parent
                            name: "check"
                            size: 16
                            color: "white"
                            scale: row.done ? 1 : 0
                            Behavior on scale {
                                NumberAnimation { duration: 300; easing: tasks.checkPop }
                            }
                        }
                    }

                    DsText {
                        id: titleText
                        anchors.left: box.right
                        anchors.leftMargin: 14
                        anchors.right: star.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.title
                        size: 17
                        font.weight: Font.Medium
                        font.strikeout: row.done
                        color: row.done ? Theme.textQuaternary : Theme.textPrimary
                        elide: Text.ElideRight
                        Behavior on color { ColorAnimation { duration: 300 } }
                    }

                    DsIcon {
                        id: star
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.done ? 18 : 0
                        name: "star_fill"
                        size: 18
                        color: Theme.withOpacity(demo.red, 0.6)
                        visible: row.done
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: tasks.toggle(row.index)
                    }
                }
            }
        }
    }
}
