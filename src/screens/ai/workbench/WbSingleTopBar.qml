pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The single mode's 36-px bar: a 152-px switch between the chat (对话) and
// the files page (文件), and the open tab's title on the right.
Rectangle {
    id: topBar

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    height: 36
    color: tokens.wPanel

    component Half: WbFocusRing {
        id: half
        property string label
        property int page
        readonly property bool selected: topBar.state.singlePage === half.page
        radius: 6
        width: 74
        height: 24
        Rectangle {
            objectName: "single_" + half.label
            anchors.fill: parent
            radius: 6
            color: half.selected ? topBar.tokens.wSelected : "transparent"
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: half.label
            Accessible.checkable: true
            Accessible.checked: half.selected
            Accessible.onPressAction: topBar.state.setSinglePage(half.page)
            Keys.onReturnPressed: topBar.state.setSinglePage(half.page)
            Keys.onSpacePressed: topBar.state.setSinglePage(half.page)
            DsText {
                anchors.centerIn: parent
                text: half.label
                size: 12.5
                font.weight: Font.DemiBold
                color: half.selected ? topBar.tokens.wAccentText : topBar.tokens.wTextSecondary
            }
            HoverHandler {
                id: hover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: topBar.state.setSinglePage(half.page)
            }
            LazyTip {
                tipText: "显示" + half.label
                shown: hover.hovered
            }
        }
    }

    Rectangle {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 152
        height: 28
        radius: 8
        color: topBar.tokens.wInset
        Row {
            anchors.centerIn: parent
            spacing: 0
            Half {
                label: "对话"
                page: 0
            }
            Half {
                label: "文件"
                page: 1
            }
        }
    }

    DsText {
        visible: topBar.state.hasActiveTab
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 160)
        text: topBar.state.activeTabTitle
        size: 11
        color: topBar.tokens.wTextTertiary
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.8
        color: topBar.tokens.wBorder
    }
}
