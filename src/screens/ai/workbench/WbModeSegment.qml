pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The right pane's 48 x 24 switch between the editor (code icon) and the
// session pane (conversation icon).
Rectangle {
    id: segment

    required property ThemeTokens tokens
    required property AchengWorkbenchState state

    width: 48
    height: 24
    radius: 6
    color: tokens.wInset

    component Half: WbFocusRing {
        id: half
        property string icon
        property string label
        property bool selected
        property bool session
        radius: 6
        width: 24
        height: 24
        Rectangle {
            objectName: "mode_" + half.label
            anchors.fill: parent
            radius: 6
            color: half.selected ? segment.tokens.wSelected : "transparent"
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: half.label
            Accessible.checkable: true
            Accessible.checked: half.selected
            Accessible.onPressAction: segment.state.setSessionView(half.session)
            Keys.onReturnPressed: segment.state.setSessionView(half.session)
            Keys.onSpacePressed: segment.state.setSessionView(half.session)
            DsIcon {
                anchors.centerIn: parent
                name: half.icon
                iconSet: "material"
                size: 15
                color: half.selected ? segment.tokens.wAccentText : segment.tokens.wTextTertiary
            }
            HoverHandler {
                id: hover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: segment.state.setSessionView(half.session)
            }
            LazyTip {
                tipText: half.label
                shown: hover.hovered
            }
        }
    }

    Row {
        Half {
            icon: "code"
            label: "编辑器"
            session: false
            selected: !segment.state.sessionView
        }
        Half {
            icon: "forum"
            label: "会话"
            session: true
            selected: segment.state.sessionView
        }
    }
}
