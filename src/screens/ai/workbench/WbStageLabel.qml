import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The status bar's stage label: a dot (an error mark when failed) and the
// stage text with its elapsed time, which WbStageLabelState renews each
// second while a start is given.
Item {
    id: label

    required property ThemeTokens tokens
    property string stageText
    property bool failed: false
    property double startMs: 0

    signal tapped()

    implicitWidth: 17 + stageLine.implicitWidth
    implicitHeight: stageLine.implicitHeight

    WbStageLabelState {
        id: ticker
        stageText: label.stageText
        startMs: label.startMs
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            DsIcon {
                visible: label.failed
                anchors.centerIn: parent
                name: "error_outline"
                iconSet: "material"
                size: 12
                color: label.tokens.wDanger
            }
            Rectangle {
                visible: !label.failed
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: label.tokens.wTextSecondary
            }
        }
        DsText {
            id: stageLine
            objectName: "stageLabelText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, label.width - 17))
            text: ticker.text
            size: 11
            elide: Text.ElideRight
            maximumLineCount: 1
            color: label.failed ? label.tokens.wDanger : label.tokens.wTextSecondary
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: label.tapped()
    }
}
