pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// One card of the wrong-question book: course tag and mastery, the
// question, review counts and next review, the error tag and the meta
// line; in select mode a check mark at the left.
Rectangle {
    id: card

    property string courseName
    property string content
    property string masteryLabel
    property color masteryColor: "#EF5350"
    property string reviewCountText
    property string nextReview
    property bool reviewDue: false
    property string tagText
    property color tagColor: "#9E9E9E"
    property string metaLine
    property bool selectMode: false
    property bool selected: false
    signal reviewRequested()

    readonly property color accent: "#6B7FD7"
    readonly property color timing: reviewDue ? "#FF9800" : Theme.textTertiary

    implicitHeight: body.implicitHeight + 28
    radius: 16
    color: selected ? Qt.rgba(0.42, 0.5, 0.84, 0.05) : Theme.cardColor
    border.width: 1
    border.color: Theme.cardBorderColor

    // Made only in the select mode.
    Repeater {
        model: card.selectMode ? 1 : 0
        delegate: Rectangle {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            radius: 14
            color: card.selected ? card.accent : "transparent"
            border.width: card.selected ? 0 : 2
            border.color: "#E0E0E0"
            DsIcon { visible: card.selected; anchors.centerIn: parent; name: "check"; size: 18; color: "white" }
        }
    }

    Column {
        id: body
        x: card.selectMode ? 56 : 16
        y: 14
        width: card.width - x - 16
        spacing: 8

        Item {
            width: parent.width
            height: 22
            Rectangle {
                visible: card.courseName.length > 0
                width: courseText.implicitWidth + 12
                height: 20
                radius: 6
                color: Qt.rgba(0.42, 0.5, 0.84, 0.12)
                DsText { id: courseText; anchors.centerIn: parent; text: card.courseName; size: 11; color: card.accent }
            }
            DsText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.masteryLabel
                size: 12
                color: card.masteryColor
            }
        }
        DsText {
            width: parent.width
            text: card.content
            size: 15
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Item {
            width: parent.width
            height: 26
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "visibility"; size: 14; color: card.timing }
                DsText { anchors.verticalCenter: parent.verticalCenter; text: card.reviewCountText; size: 12; color: card.timing }
                DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "schedule"; size: 14; color: card.timing }
                DsText { objectName: "nextReview"; anchors.verticalCenter: parent.verticalCenter; text: card.nextReview; size: 12; color: card.timing }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: tag.implicitWidth + 12
                    height: 20
                    radius: 6
                    color: Qt.rgba(card.tagColor.r, card.tagColor.g, card.tagColor.b, 0.10)
                    DsText { id: tag; anchors.centerIn: parent; text: card.tagText; size: 12; color: card.tagColor }
                }
            }
            Row {
                objectName: "reviewButton"
                visible: !card.selectMode
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "check_circle"; size: 16; color: card.accent }
                DsText { anchors.verticalCenter: parent.verticalCenter; text: "已复习"; size: 13; color: card.accent }
                TapHandler { onTapped: card.reviewRequested() }
            }
        }
        Row {
            width: parent.width
            spacing: 4
            DsIcon { name: "access_time"; size: 13; color: Theme.textTertiary }
            DsText {
                width: parent.width - 20
                text: card.metaLine
                size: 12
                color: Theme.textTertiary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
