import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Shell

// The workbench's 48-px activity bar: explorer, search, editor and output
// at the top; the quota warning, home, community and statistics at the
// bottom (the three leave the workbench).
Rectangle {
    id: bar

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    signal quotaWarningTapped()

    width: 48
    color: tokens.wPanel

    Column {
        y: 10
        WbActivityButton {
            tokens: bar.tokens
            icon: "folder_open"
            label: "资源管理器（Ctrl+B）"
            selected: bar.state.activity === 0 && bar.state.filesVisible
            onTapped: bar.state.selectExplorerActivity()
        }
        WbActivityButton {
            tokens: bar.tokens
            icon: "search"
            label: "搜索文件"
            selected: bar.state.activity === 1 && bar.state.filesVisible
            onTapped: bar.state.selectSearchActivity()
        }
        WbActivityButton {
            tokens: bar.tokens
            icon: "code"
            label: "切换编辑器"
            selected: bar.state.rightVisible
            dot: bar.state.editorDot
            onTapped: bar.state.toggleEditor()
        }
        WbActivityButton {
            tokens: bar.tokens
            icon: "terminal"
            label: "切换输出"
            selected: bar.state.outputOpen
            onTapped: bar.state.toggleOutput()
        }
    }

    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        Item {
            visible: bar.state.quotaWarning
            width: 48
            height: visible ? 48 : 0
            WbActivityButton {
                tokens: bar.tokens
                icon: "error"
                label: "额度不足"
                iconSize: 17
                iconColor: "#C75B5B"
                onTapped: bar.quotaWarningTapped()
            }
        }
        WbActivityButton {
            tokens: bar.tokens
            icon: "home"
            label: "首页"
            onTapped: AppRouter.go("/home")
        }
        WbActivityButton {
            tokens: bar.tokens
            icon: "forum"
            label: "澄区"
            onTapped: AppRouter.go("/community")
        }
        WbActivityButton {
            tokens: bar.tokens
            icon: "bar_chart"
            label: "数据"
            onTapped: AppRouter.go("/statistics")
        }
    }

    // The hairline on its right.
    Rectangle {
        anchors.right: parent.right
        width: 0.8
        height: parent.height
        color: bar.tokens.wBorder
    }
}
