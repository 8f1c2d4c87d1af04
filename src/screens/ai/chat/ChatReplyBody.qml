import QtQuick
import Brenmoor

// An assistant reply drawn from its rendered markdown blocks: rich text for
// paragraphs, headings, lists and tables, boxes for code blocks and quotes,
// a line for a rule. Everything is selectable; links lead nowhere.
Column {
    id: body

    property var blocks: []

    spacing: 6

    Repeater {
        model: body.blocks

        delegate: Loader {
            id: blockLoader

            required property markdownBlock modelData

            width: body.width
            sourceComponent: modelData.kind === "code" ? codeBlock
                           : modelData.kind === "quote" ? quoteBlock
                           : modelData.kind === "rule" ? ruleBlock : richBlock

            Component {
                id: richBlock
                TextEdit {
                    objectName: "replyText"
                    width: blockLoader.width
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.RichText
                    wrapMode: TextEdit.Wrap
                    color: Theme.textPrimary
                    selectionColor: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.3)
                    selectedTextColor: Theme.textPrimary
                    font.pixelSize: 15
                    text: blockLoader.modelData.html
                }
            }
            Component {
                id: codeBlock
                Rectangle {
                    objectName: "replyCode"
                    width: blockLoader.width
                    height: code.implicitHeight + 20
                    radius: 12
                    color: Theme.isDark ? Theme.cardColor : "#F6F7F9"

                    TextEdit {
                        id: code
                        x: 10
                        y: 10
                        width: parent.width - 20
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.WrapAnywhere
                        font.family: "monospace"
                        font.pixelSize: 13
                        color: Theme.accentColor
                        selectionColor: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.3)
                        text: blockLoader.modelData.code
                    }
                }
            }
            Component {
                id: quoteBlock
                Rectangle {
                    objectName: "replyQuote"
                    width: blockLoader.width
                    height: quote.implicitHeight + 16
                    radius: 10
                    color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, Theme.isDark ? 0.08 : 0.05)

                    TextEdit {
                        id: quote
                        x: 12
                        y: 8
                        width: parent.width - 24
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.RichText
                        wrapMode: TextEdit.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: 13
                        text: blockLoader.modelData.html
                    }
                }
            }
            Component {
                id: ruleBlock
                Item {
                    width: blockLoader.width
                    height: 13
                    Rectangle {
                        y: 6
                        width: parent.width
                        height: 1
                        color: Qt.rgba(Theme.dividerColor.r, Theme.dividerColor.g, Theme.dividerColor.b, 0.5)
                    }
                }
            }
        }
    }
}
