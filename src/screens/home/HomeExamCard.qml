import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// One exam's countdown card: the nearer the exam, the redder the card.
// `exam` is a homeExamCard value.
Rectangle {
    id: card

    required property var exam
    readonly property color urgent: "#C75B5B"
    readonly property real intensity: card.exam.intensity

    width: 180
    height: 140
    radius: 18
    border.width: 0.5
    border.color: Qt.rgba(card.urgent.r, card.urgent.g, card.urgent.b, 0.2 * card.intensity)
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop {
            position: 0
            color: Qt.rgba(card.urgent.r, card.urgent.g, card.urgent.b, 0.15 * card.intensity)
        }
        GradientStop {
            position: 1
            color: Qt.rgba(card.urgent.r, card.urgent.g, card.urgent.b, 0.05 * card.intensity)
        }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        Row {
            width: parent.width
            spacing: 8

            Rectangle {
                width: 24
                height: 24
                radius: 7
                color: Qt.rgba(card.urgent.r, card.urgent.g, card.urgent.b, 0.14)

                DsIcon {
                    anchors.centerIn: parent
                    name: "calendar"
                    size: 14
                    color: card.urgent
                }
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32
                text: card.exam.name
                size: 14
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item {
            width: 1
            height: 6
        }
        DsText {
            text: card.exam.examDate
            size: 12
            color: Theme.textSecondary
        }
        Item {
            width: 1
            height: parent.height - 24 - 6 - 16 - 40
        }
        Row {
            spacing: 4
            DsText {
                objectName: "homeExamDays"
                anchors.baseline: unit.baseline
                text: String(card.exam.days)
                size: 30
                font.weight: Font.Black
                color: card.urgent
            }
            DsText {
                id: unit
                text: "天后"
                size: 13
                color: card.urgent
            }
        }
    }
}
