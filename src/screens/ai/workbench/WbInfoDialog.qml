import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A modal dialog of the workbench over a dimmed scrim: a title, the
// content and one action, "关闭". A tap outside closes it too.
Item {
    id: dialog

    required property ThemeTokens tokens
    property string title
    property real contentWidth: 340
    default property alias content: body.data

    visible: false
    z: 100

    function open(): void {
        dialog.visible = true
        dialog.forceActiveFocus()
    }
    function close(): void {
        dialog.visible = false
    }

    Keys.onEscapePressed: dialog.close()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        TapHandler {
            onTapped: dialog.close()
        }
    }

    Rectangle {
        objectName: "infoDialog"
        anchors.centerIn: parent
        width: dialog.contentWidth + 48
        height: box.implicitHeight + 40
        radius: 14
        color: dialog.tokens.wRaised
        border.width: 0.8
        border.color: dialog.tokens.wBorder
        // Taps on the box stay there.
        TapHandler {}

        Column {
            id: box
            x: 24
            y: 20
            width: dialog.contentWidth
            spacing: 14
            DsText {
                text: dialog.title
                size: 16
                font.weight: Font.DemiBold
                color: dialog.tokens.wText
            }
            Item {
                id: body
                width: parent.width
                implicitHeight: childrenRect.height
                height: implicitHeight
            }
            Item {
                width: parent.width
                height: 30
                Rectangle {
                    objectName: "dialogClose"
                    anchors.right: parent.right
                    width: 64
                    height: 30
                    radius: 8
                    color: closeHover.hovered ? dialog.tokens.wSelected : dialog.tokens.wInset
                    Accessible.role: Accessible.Button
                    Accessible.name: "关闭"
                    DsText {
                        anchors.centerIn: parent
                        text: "关闭"
                        size: 12.5
                        color: dialog.tokens.wAccentText
                    }
                    HoverHandler {
                        id: closeHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: dialog.close()
                    }
                }
            }
        }
    }
}
