import QtQuick
import Brenmoor

// The right pane's editor view: tabs, editor, output and preview. They come
// with the artifact pane's own part; this pane holds their place with its
// header (the mode switch and the collapse button) and the output panel's
// flag.
Rectangle {
    id: pane

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    color: tokens.wEditor
    clip: true

    Rectangle {
        id: header
        width: parent.width
        height: 38
        color: pane.tokens.wPanel
        WbModeSegment {
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            tokens: pane.tokens
            state: pane.state
        }
        DsText {
            x: 64
            anchors.verticalCenter: parent.verticalCenter
            text: pane.state.tabCount > 0 ? pane.state.activeTabTitle : "编辑器"
            size: 12.5
            color: pane.tokens.wTextSecondary
        }
        WbQuietIcon {
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            tokens: pane.tokens
            icon: pane.state.rightSlideOver ? "arrow_back" : "keyboard_double_arrow_right"
            label: pane.state.rightSlideOver ? "返回对话" : "收起右栏"
            onTapped: pane.state.collapseRightPane()
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.8
            color: pane.tokens.wBorder
        }
    }

    DsText {
        objectName: "artifactPlaceholder"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 280)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "在资源管理器中打开文件，或让阿澄生成代码。"
        size: 12.5
        color: pane.tokens.wTextTertiary
    }

    Rectangle {
        objectName: "outputPanel"
        visible: pane.state.outputOpen
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.min(220, parent.height * 0.4)
        color: pane.tokens.wPanel
        Rectangle {
            width: parent.width
            height: 0.8
            color: pane.tokens.wBorder
        }
        DsText {
            x: 12
            y: 10
            text: "输出"
            size: 11
            font.weight: Font.DemiBold
            color: pane.tokens.wTextSecondary
        }
    }
}
