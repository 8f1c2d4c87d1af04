pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Exam
import Brenmoor.Core
import Brenmoor.Kit

// One exam card of the exam list, top to bottom: the check box (select
// mode), type tag and days chip; the name; date, time and place; the
// course; category and target; the status tag with "标记完成" and the edit
// button. Also the face of the flying copy.
Item {
    id: card

    property string name
    property string typeLabel
    property string statusLabel
    property color statusColor: "#6B7FD7"
    property bool hasStatusColor: true
    property string daysChip
    property string dateText
    property string timeText
    property string location
    property string courseName
    property string category
    property string targetText
    property bool canComplete: false
    property bool selectMode: false
    property bool selected: false

    readonly property color tone: hasStatusColor ? statusColor : Theme.textSecondary
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    signal completeRequested()
    signal editRequested()

    implicitHeight: content.implicitHeight + 32

    // One item of the date, time and place line: an icon and its text.
    component InfoItem: Row {
        id: info
        property string icon
        property string text
        spacing: 4
        DsIcon { name: info.icon; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
        DsText {
            width: Math.min(implicitWidth, 220)
            text: info.text
            size: 13
            color: Theme.textSecondary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    DsShadow {
        anchors.fill: box
        anchors.margins: -extent
        radius: 16
        shadows: Theme.cardShadows
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: 16
        color: Theme.cardColor
        border.width: card.selectMode && card.selected ? 1.5 : 0
        border.color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.5)
    }

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8

        // 1. header
        Item {
            width: parent.width
            height: 24
            Row {
                spacing: 10
                anchors.verticalCenter: parent.verticalCenter
                // Made only in the select mode.
                Repeater {
                    model: card.selectMode ? 1 : 0
                    delegate: Rectangle {
                        width: 24
                        height: 24
                        radius: 6
                        color: card.selected ? card.accent : "transparent"
                        border.width: card.selected ? 0 : 1.5
                        border.color: "#E0E0E0"
                        Behavior on color { ColorAnimation { duration: 200 } }
                        DsIcon { anchors.centerIn: parent; name: "check"; size: 16; color: "white"; visible: card.selected }
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: typeText.implicitWidth + 16
                    height: 22
                    radius: 6
                    color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.10)
                    DsText { id: typeText; anchors.centerIn: parent; text: card.typeLabel; size: 12; color: card.tone }
                }
            }
            Rectangle {
                objectName: "daysChip"
                visible: !card.selectMode && card.daysChip.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: daysText.implicitWidth + 16
                height: 22
                radius: 11
                color: Qt.rgba(card.danger.r, card.danger.g, card.danger.b, 0.12)
                DsText { id: daysText; anchors.centerIn: parent; text: card.daysChip; size: 12; color: card.danger; font.weight: Font.DemiBold }
            }
        }

        // 2. name
        DsText {
            width: parent.width
            text: card.name
            size: 17
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        // 3. date, time, place
        Row {
            width: parent.width
            spacing: 14
            InfoItem { icon: "calendar_today"; text: card.dateText }
            InfoItem { visible: card.timeText.length > 0; icon: "schedule"; text: card.timeText }
            InfoItem { visible: card.location.length > 0; icon: "location_on"; text: card.location }
        }

        // 4. course
        Row {
            visible: card.courseName.length > 0
            spacing: 4
            DsIcon { name: "menu_book"; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            DsText { text: card.courseName; size: 13; color: Theme.textSecondary; textFormat: Text.PlainText }
        }

        // 5. category and target
        Row {
            visible: card.category.length > 0 || card.targetText.length > 0
            spacing: 12
            DsText { visible: card.category.length > 0; text: card.category; size: 13; color: Theme.textSecondary; textFormat: Text.PlainText }
            DsText { visible: card.targetText.length > 0; text: card.targetText; size: 13; color: Theme.textSecondary; textFormat: Text.PlainText }
        }

        // 6. status and actions
        Item {
            visible: !card.selectMode
            width: parent.width
            height: 30
            Rectangle {
                objectName: "statusTag"
                anchors.verticalCenter: parent.verticalCenter
                width: statusText.implicitWidth + 14
                height: 20
                radius: 6
                color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.08)
                DsText { id: statusText; anchors.centerIn: parent; text: card.statusLabel; size: 11; color: card.tone }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Item {
                    objectName: "completeButton"
                    visible: card.canComplete
                    width: completeText.implicitWidth + 16
                    height: 30
                    DsText { id: completeText; anchors.centerIn: parent; text: "标记完成"; size: 13; color: card.accent }
                    TapHandler { onTapped: card.completeRequested() }
                }
                Item {
                    objectName: "editButton"
                    width: 30
                    height: 30
                    DsIcon { anchors.centerIn: parent; name: "edit"; size: 18; color: Theme.textSecondary }
                    TapHandler { onTapped: card.editRequested() }
                    LazyTip {
                        tipText: "编辑"
                        shown: editHover.hovered
                    }
                    HoverHandler { id: editHover }
                }
            }
        }
    }
}
