pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The day-summary card of the home: the heading, the task line, the day bar
// of 24 hours with its hour marks, three pills and the clock chip in the
// top-right corner. A plain view: the values come from the caller.
GlassSurface {
    id: hero

    property string heading
    property string taskLine
    property var hourSlots: []
    property string clockText
    property string focusText
    property string taskText
    property string streakText

    radius: 22
    padding: 20
    implicitHeight: content.implicitHeight + topPadding + bottomPadding

    Column {
        id: content
        width: parent.width
        spacing: 0

        Item {
            width: parent.width
            height: Math.max(headingText.implicitHeight, clock.implicitHeight)

            DsText {
                id: headingText
                objectName: "homeHeroHeading"
                anchors.left: parent.left
                anchors.right: clock.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: hero.heading
                size: 22
                font.weight: Font.Bold
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            CapsuleChip {
                id: clock
                objectName: "homeHeroClock"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: hero.clockText
                icon: "schedule"
            }
        }
        Item {
            width: 1
            height: 8
        }
        DsText {
            objectName: "homeHeroTaskLine"
            width: parent.width
            text: hero.taskLine
            size: 14
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        Item {
            width: 1
            height: 16
        }
        DayBar {
            objectName: "homeHeroDayBar"
            width: parent.width
            height: 14
            slots: hero.hourSlots
        }
        Item {
            width: 1
            height: 6
        }
        Item {
            id: hourAxis
            width: parent.width
            height: 14

            Repeater {
                model: ["00", "06", "12", "18", "24"]

                DsText {
                    required property string modelData
                    required property int index
                    x: Math.max(0, Math.min(hourAxis.width - width, hourAxis.width * index / 4 - width / 2))
                    text: modelData
                    size: 10
                    color: Theme.textTertiary
                }
            }
        }
        Item {
            width: 1
            height: 16
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10

            StatCapsule {
                objectName: "homeHeroFocus"
                value: hero.focusText
                label: "专注"
            }
            StatCapsule {
                objectName: "homeHeroTasks"
                value: hero.taskText
                label: "任务"
            }
            StatCapsule {
                objectName: "homeHeroStreak"
                value: hero.streakText
                label: "连续"
            }
        }
    }
}
