pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The single mode's files page: a 34-px header (back, the workspace name
// and the open tab, the tree/editor button) above the explorer (tree view)
// or the right pane (editor view).
Item {
    id: page

    required property ThemeTokens tokens
    required property AchengWorkbenchState state
    readonly property bool editorView: page.state.singleSubPage === 1

    Rectangle {
        id: header
        width: parent.width
        height: 34
        color: page.tokens.wEditor

        WbQuietIcon {
            id: back
            visible: page.editorView
            x: visible ? 6 : 0
            width: visible ? 26 : 0
            anchors.verticalCenter: parent.verticalCenter
            tokens: page.tokens
            icon: "chevron_left"
            label: "返回文件树"
            onTapped: page.state.setSingleSubPage(0)
        }
        Item {
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: action.left
            anchors.rightMargin: 8
            height: parent.height
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                DsText {
                    text: page.state.workspaceName
                    size: 11
                    color: page.tokens.wTextTertiary
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, parent.width)
                }
                DsText {
                    visible: page.editorView && page.state.hasActiveTab
                    text: " › " + page.state.activeTabTitle
                    size: 11
                    color: page.tokens.wText
                    elide: Text.ElideRight
                }
            }
            TapHandler {
                onTapped: page.state.setSingleSubPage(0)
            }
        }
        WbQuietIcon {
            id: action
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            tokens: page.tokens
            icon: page.editorView ? "account_tree" : "code"
            label: page.editorView ? "文件树" : "编辑器"
            onTapped: page.state.setSingleSubPage(page.editorView ? 0 : 1)
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.8
            color: page.tokens.wBorder
        }
    }

    // Made once the page's own values are set.
    Repeater {
        model: !!page.tokens && !!page.state ? 1 : 0
        delegate: page.editorView ? rightPane : explorer
    }
    Component {
        id: rightPane
        WbRightPane {
            anchors.top: header.bottom
            anchors.left: page.left
            anchors.right: page.right
            anchors.bottom: page.bottom
            tokens: page.tokens
            state: page.state
        }
    }
    Component {
        id: explorer
        WbExplorerColumn {
            anchors.top: header.bottom
            anchors.left: page.left
            anchors.right: page.right
            anchors.bottom: page.bottom
            tokens: page.tokens
            state: page.state
        }
    }
}
