pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// A line diff of two texts in a rounded box: the header with the file name
// and the counts of added and removed lines, then a 360-px body of 23-px
// rows (or "文件内容没有变化" when nothing changed). `diff` is the
// CodeDiffModel whose before, after and title the owner sets.
Rectangle {
    id: view

    required property ThemeTokens tokens
    // A CodeDiffModel: before, after, title, the rows and the counts.
    property var diff: null

    readonly property color addColor: "#3E9B63"
    readonly property color removeColor: "#C75B5B"

    implicitHeight: 38 + 360
    radius: 12
    color: view.tokens.dark ? "#171619" : "#FBFBFC"
    border.width: 1
    border.color: Qt.rgba(view.tokens.wBorder.r, view.tokens.wBorder.g, view.tokens.wBorder.b, 0.45)
    clip: true

    Item {
        id: header
        width: parent.width
        height: 38
        Row {
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "difference"
                iconSet: "material"
                size: 14
                color: view.tokens.wTextSecondary
            }
            Item {
                width: 7
                height: 1
            }
            DsText {
                objectName: "diffTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 21 - counts.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: view.diff ? view.diff.title : ""
                textFormat: Text.PlainText
                size: 12
                font.weight: Font.DemiBold
                color: view.tokens.wText
            }
            Row {
                id: counts
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                DsText {
                    objectName: "diffAdded"
                    text: "+" + (view.diff ? view.diff.addedCount : 0)
                    size: 11
                    color: view.addColor
                }
                DsText {
                    objectName: "diffRemoved"
                    text: "\u2212" + (view.diff ? view.diff.removedCount : 0)
                    size: 11
                    color: view.removeColor
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Qt.rgba(view.tokens.wBorder.r, view.tokens.wBorder.g, view.tokens.wBorder.b, 0.4)
        }
    }

    Item {
        y: header.height
        width: parent.width
        height: 360
        DsText {
            objectName: "diffUnchanged"
            visible: !view.diff || view.diff.unchanged
            anchors.centerIn: parent
            text: "文件内容没有变化"
            size: 12.5
            color: view.tokens.wTextSecondary
        }
        ListView {
            objectName: "diffRows"
            visible: !!view.diff && !view.diff.unchanged
            anchors.fill: parent
            topMargin: 8
            bottomMargin: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: view.diff
            delegate: Rectangle {
                id: row
                required property string kind
                required property string text
                required property var oldLine
                required property var newLine
                required property string marker
                readonly property color tone: row.kind === "add" ? view.addColor
                                            : row.kind === "remove" ? view.removeColor : view.tokens.wTextTertiary
                width: ListView.view.width
                height: 23
                color: row.kind === "add" ? Qt.rgba(0.243, 0.608, 0.388, 0.10)
                     : row.kind === "remove" ? Qt.rgba(0.78, 0.357, 0.357, 0.10) : "transparent"
                Row {
                    x: 8
                    width: parent.width - 16
                    height: parent.height
                    DsText {
                        width: 36
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: row.oldLine === undefined ? "" : row.oldLine
                        size: 11
                        color: row.tone
                    }
                    DsText {
                        width: 36
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: row.newLine === undefined ? "" : row.newLine
                        size: 11
                        color: row.tone
                    }
                    Item {
                        width: 8
                        height: 1
                    }
                    DsText {
                        width: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.marker
                        size: 12
                        color: row.tone
                    }
                    DsText {
                        width: parent.width - 94
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.text.length > 0 ? row.text : " "
                        textFormat: Text.PlainText
                        size: 11
                        lineHeight: 1.6
                        font.family: "monospace"
                        color: row.kind === "same" ? view.tokens.wTextSecondary : view.tokens.wText
                    }
                }
            }
        }
    }
}
