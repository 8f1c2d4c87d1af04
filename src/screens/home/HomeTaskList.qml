pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// Today's tasks: the first four open tasks numbered 01 to 04, the count of
// done ones, and the link that starts the first row (or opens the task
// page when there is none).
Column {
    id: list

    required property HomeController home

    width: parent ? parent.width : 0

    Repeater {
        model: list.home.taskSection.rows

        Column {
            id: entry
            required property var modelData
            required property int index
            width: list.width

            Item {
                objectName: "homeTaskRow" + entry.index
                width: parent.width
                height: Math.max(48, textColumn.implicitHeight + 20)

                DsText {
                    id: number
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    text: entry.modelData.number
                    size: 12
                    color: Theme.textQuaternary
                }
                Column {
                    id: textColumn
                    anchors.left: number.right
                    anchors.right: minutes.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3

                    DsText {
                        objectName: "homeTaskTitle" + entry.index
                        width: parent.width
                        text: entry.modelData.title
                        size: 15
                        font.weight: Font.Medium
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DsText {
                        width: parent.width
                        visible: text.length > 0
                        text: entry.modelData.subtitle
                        size: 12
                        color: Theme.textTertiary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                DsText {
                    id: minutes
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.minutesText
                    size: 13
                    color: Theme.textSecondary
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: list.home.tapTaskRow(entry.index)
                }
            }
            OHairline {
                width: parent.width
            }
        }
    }

    Item {
        width: 1
        height: 10
        visible: doneLine.visible
    }
    OCaps {
        id: doneLine
        objectName: "homeTasksDone"
        visible: list.home.taskSection.doneCount > 0
        text: list.home.taskSection.doneLine
        color: Theme.textTertiary
    }
    OArrowLink {
        objectName: "homeTaskLink"
        width: list.width
        label: list.home.taskSection.linkText
        onTap: list.home.tapTaskLink()
    }
}
