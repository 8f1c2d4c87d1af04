pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Ai
import Brenmoor.Core

// An assistant reply drawn from its rendered markdown blocks: rich text for
// paragraphs, headings, lists and tables, boxes for code blocks and quotes,
// a line for a rule. Everything is selectable; links lead nowhere.
Column {
    id: body

    // The reply's display text; the blocks follow it (while a reply streams
    // in, only the rows of its growing end change).
    property alias text: blockModel.text
    property ThemeTokens tokens: Theme

    spacing: 6

    ReplyBlockModel {
        id: blockModel
        tokens: body.tokens
    }

    Repeater {
        model: blockModel

        // One block: the box of its kind (made anew when a streaming block
        // changes kind).
        delegate: Column {
            id: block

            required property string kind
            required property string html
            required property string code

            width: body.width

            Repeater {
                model: 1
                delegate: block.kind === "code" ? codeBlock
                        : block.kind === "quote" ? quoteBlock
                        : block.kind === "rule" ? ruleBlock : richBlock
            }

            Component {
                id: richBlock
                TextEdit {
                    objectName: "replyText"
                    width: block.width
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.RichText
                    wrapMode: TextEdit.Wrap
                    color: body.tokens.textPrimary
                    selectionColor: Qt.rgba(body.tokens.accentColor.r, body.tokens.accentColor.g, body.tokens.accentColor.b, 0.3)
                    selectedTextColor: body.tokens.textPrimary
                    font.pixelSize: 15
                    text: block.html
                }
            }
            Component {
                id: codeBlock
                Rectangle {
                    objectName: "replyCode"
                    width: block.width
                    height: code.implicitHeight + 20
                    radius: 12
                    color: body.tokens.isDark ? body.tokens.cardColor : "#F6F7F9"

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
                        color: body.tokens.accentColor
                        selectionColor: Qt.rgba(body.tokens.accentColor.r, body.tokens.accentColor.g, body.tokens.accentColor.b, 0.3)
                        text: block.code
                    }
                }
            }
            Component {
                id: quoteBlock
                Rectangle {
                    objectName: "replyQuote"
                    width: block.width
                    height: quote.implicitHeight + 16
                    radius: 10
                    color: Qt.rgba(body.tokens.accentColor.r, body.tokens.accentColor.g, body.tokens.accentColor.b, body.tokens.isDark ? 0.08 : 0.05)

                    TextEdit {
                        id: quote
                        x: 12
                        y: 8
                        width: parent.width - 24
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.RichText
                        wrapMode: TextEdit.Wrap
                        color: body.tokens.textSecondary
                        font.pixelSize: 13
                        text: block.html
                    }
                }
            }
            Component {
                id: ruleBlock
                Item {
                    width: block.width
                    height: 13
                    Rectangle {
                        y: 6
                        width: parent.width
                        height: 1
                        color: Qt.rgba(body.tokens.dividerColor.r, body.tokens.dividerColor.g, body.tokens.dividerColor.b, 0.5)
                    }
                }
            }
        }
    }
}
