import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// One option row of a choice item: the letter badge, the text and, once the
// item is answered, a check (the right row) or a cross (the chosen wrong row).
SpringPress {
    id: row

    property int position
    property string label
    property bool answered
    property bool isRight
    property bool isChosen
    signal picked(int position)

    readonly property color green: "#3E9B63"
    readonly property color red: "#C75B5B"
    // "right", "wrong" or "" (neutral).
    readonly property string tone: !answered ? "" : isRight ? "right" : isChosen ? "wrong" : ""
    readonly property color toneColor: tone === "right" ? green : red

    implicitWidth: 320
    height: Math.max(56, optionText.implicitHeight + 28)
    pressedScale: 0.98
    onTap: row.picked(row.position)

    DsShadow {
        anchors.fill: surface
        anchors.margins: -extent
        radius: 16
        visible: row.tone === "" && !Theme.dark
        shadows: Theme.cardShadows
    }
    Rectangle {
        id: surface
        width: row.width
        height: row.height
        radius: 16
        color: row.tone === "" ? Theme.cardColor : Theme.withOpacity(row.toneColor, 0.10)
        border.width: row.tone === "" ? 1 : 1.5
        border.color: row.tone === "" ? Theme.cardBorderColor : row.toneColor
        Behavior on color {
            ColorAnimation { duration: 200 }
        }
        Behavior on border.color {
            ColorAnimation { duration: 200 }
        }

        Rectangle {
            id: badge
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            radius: 9
            color: row.tone === "" ? Theme.withOpacity(Theme.accentColor, 0.12) : Theme.withOpacity(row.toneColor, 0.16)
            Behavior on color {
                ColorAnimation { duration: 200 }
            }
            DsText {
                anchors.centerIn: parent
                text: String.fromCharCode(65 + row.position)
                size: 14
                font.weight: Font.Bold
                color: row.tone === "" ? Theme.accentColor : row.toneColor
            }
        }
        DsText {
            id: optionText
            objectName: "cetOptionText"
            anchors.left: badge.right
            anchors.leftMargin: 12
            anchors.right: mark.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            size: 15
            font.weight: row.tone === "" ? Font.Medium : Font.Bold
            color: row.tone === "" ? Theme.textPrimary : row.toneColor
            wrapMode: Text.Wrap
        }
        Rectangle {
            id: mark
            objectName: row.tone === "right" ? "cetOptionCheck" : row.tone === "wrong" ? "cetOptionCross" : ""
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 11
            visible: row.tone !== ""
            color: row.toneColor
            DsIcon {
                anchors.centerIn: parent
                name: row.tone === "right" ? "checkmark" : "xmark"
                size: 14
                color: "white"
            }
        }
    }
}
