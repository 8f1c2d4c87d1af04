import QtQuick
import Brenmoor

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

        delegate: Loader {
            id: blockLoader

            required property string kind
            required property string html
            required property string code

            width: body.width
            sourceComponent: kind === "code" ? codeBlock
                           : kind === "quote" ? quoteBlock
                           : kind === "rule" ? ruleBlock : richBlock

            Component {
                id: richBlock
                TextEdit {
                    objectName: "replyText"
                    width: blockLoader.width
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.RichText
                    wrapMode: TextEdit.Wrap
                    color: body.tokens.textPrimary
                    selectionColor: Qt.rgba(body.tokens.accentColor.r, body.tokens.accentColor.g, body.tokens.accentColor.b, 0.3)
                    selectedTextColor: body.tokens.textPrimary
                    font.pixelSize: 15
                    text: blockLoader.html
                }
            }
            Component {
                id: codeBlock
                Rectangle {
                    objectName: "replyCode"
                    width: blockLoader.width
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
                        text: blockLoader.code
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
                        text: blockLoader.html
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
                        color: Qt.rgba(body.tokens.dividerColor.r, body.tokens.dividerColor.g, body.tokens.dividerColor.b, 0.5)
                    }
                }
            }
        }
    }
}
