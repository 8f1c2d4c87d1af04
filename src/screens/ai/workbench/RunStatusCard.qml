import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The small card the chat shows under its last message while a run has
// something to show: what the assistant is doing, how long it took, and a
// retry for a failed run. `tappable` / `retryable` say whether the host
// handles `tapped` / `retry`.
Item {
    id: card

    property runTimelineState runState
    property bool tappable: false
    property bool retryable: false
    // The colours in force: the app's, or the workbench's dark ones.
    property ThemeTokens tokens: Theme

    signal tapped()
    signal retry()

    readonly property color toneColor: status.tone === "danger" ? card.tokens.wDanger
                                       : status.tone === "tertiary" ? card.tokens.wTextTertiary : card.tokens.wAccentText

    implicitWidth: 360
    implicitHeight: status.shown ? 44 : 0
    visible: status.shown

    RunStatusCardModel {
        id: status
        state: card.runState
        tappable: card.tappable
        retryable: card.retryable
        onPhaseChanged: fade.restart()
    }

    SequentialAnimation {
        id: fade
        NumberAnimation { target: box; property: "opacity"; to: 0.35; duration: 110 }
        NumberAnimation { target: box; property: "opacity"; to: 1; duration: 110 }
    }

    Rectangle {
        id: box
        objectName: "statusBox"
        anchors.fill: parent
        radius: 12
        color: status.failed ? Qt.rgba(card.tokens.wDanger.r, card.tokens.wDanger.g, card.tokens.wDanger.b, 0.08) : card.tokens.wRaised
        border.width: 1
        border.color: status.failed ? Qt.rgba(card.tokens.wDanger.r, card.tokens.wDanger.g, card.tokens.wDanger.b, 0.20) : card.tokens.wBorder
        Accessible.role: card.tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: status.text

        MouseArea {
            anchors.fill: parent
            enabled: card.tappable
            cursorShape: card.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: card.tapped()
        }

        Item {
            id: signHolder
            x: 12
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            DsSpinner {
                anchors.centerIn: parent
                visible: status.sign === "spinner"
                size: 14
                color: card.toneColor
            }
            DsIcon {
                anchors.centerIn: parent
                visible: status.sign !== "spinner"
                name: status.sign === "error" ? "error_outline" : status.sign === "check" ? "check_circle_outline"
                      : status.sign === "stop" ? "stop_circle" : "shield"
                iconSet: "material"
                size: 17
                color: card.toneColor
            }
        }
        DsText {
            id: statusText
            objectName: "statusText"
            anchors.left: signHolder.right
            anchors.leftMargin: 8
            anchors.right: elapsed.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: status.text
            size: 12.5
            color: card.toneColor
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        DsText {
            id: elapsed
            objectName: "statusElapsed"
            anchors.right: endHolder.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: status.elapsedText
            size: 11.5
            font.family: "monospace"
            color: card.tokens.wTextTertiary
        }
        Item {
            id: endHolder
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: status.showRetry ? retryText.implicitWidth + 8 : (status.showChevron ? 16 : 0)
            height: 24
            DsText {
                id: retryText
                objectName: "retryButton"
                anchors.centerIn: parent
                visible: status.showRetry
                text: "重试"
                size: 12.5
                font.weight: Font.DemiBold
                color: card.tokens.wAccentText
                Accessible.role: Accessible.Button
                Accessible.name: "重试"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.retry()
                }
            }
            DsIcon {
                objectName: "statusChevron"
                anchors.centerIn: parent
                visible: status.showChevron
                name: "chevron_right"
                iconSet: "material"
                size: 16
                color: card.tokens.wTextTertiary
            }
        }
    }
}
