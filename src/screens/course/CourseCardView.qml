import QtQuick
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// One course card of the course list: the check mark in the select mode,
// the book icon in the course colour, name, teacher and credit, and the
// exam chip. Also the face of the flying copy.
GlassLite {
    id: card

    property string name
    property string teacher
    property string creditText
    property color courseColor: "#4F46E5"
    property string examText
    property bool selectMode: false
    property bool selected: false
    // The course whose icon this card shows; the icon then flies to the
    // course detail's header and back. None (-1) for copies.
    property double courseId: -1

    radius: 12
    strength: selectMode && selected ? 0.2 : 0.08
    implicitHeight: 76

    Row {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 14

        Rectangle {
            visible: card.selectMode
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 12
            color: card.selected ? "#6B7FD7" : "transparent"
            border.width: card.selected ? 0 : 1.5
            border.color: Theme.textQuaternary
            Behavior on color { ColorAnimation { duration: 200 } }
            DsIcon {
                anchors.centerIn: parent
                name: "check"
                size: 16
                color: "white"
                visible: card.selected
            }
        }

        SharedElement {
            objectName: "courseIcon"
            tag: card.courseId >= 0 ? "course_icon_" + card.courseId : ""
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Qt.rgba(card.courseColor.r, card.courseColor.g, card.courseColor.b, 0.12)
                DsIcon {
                    anchors.centerIn: parent
                    name: "menu_book"
                    size: 24
                    color: card.courseColor
                }
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - (examChip.visible ? examChip.width + 14 : 0)
            spacing: 4

            DsText {
                width: parent.width
                text: card.name
                textFormat: Text.PlainText
                size: 16
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            Row {
                spacing: 12
                visible: card.teacher.length > 0 || card.creditText.length > 0

                Row {
                    visible: card.teacher.length > 0
                    spacing: 4
                    DsIcon { name: "person"; size: 14; color: Theme.textTertiary }
                    DsText {
                        width: Math.min(implicitWidth, 180)
                        text: card.teacher
                        textFormat: Text.PlainText
                        size: 13
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                    }
                }
                Row {
                    visible: card.creditText.length > 0
                    spacing: 4
                    DsIcon { name: "star"; size: 14; color: Theme.textTertiary }
                    DsText { text: card.creditText; size: 13; color: Theme.textSecondary }
                }
            }
        }
    }

    Rectangle {
        id: examChip
        visible: !card.selectMode && card.examText.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: examLabel.implicitWidth + 16
        height: 24
        radius: 12
        color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.12)
        DsText {
            id: examLabel
            anchors.centerIn: parent
            text: card.examText
            size: 12
            color: "#C75B5B"
        }
    }
}
