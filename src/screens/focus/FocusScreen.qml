pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Focus
import Brenmoor.Core
import Brenmoor.Kit

// "/focus": the focus timer (countdown ring, duration, course, controls)
// and today's focus records, in two tabs. Every rule and every timer is
// FocusSessionController's; this file draws.
Item {
    id: page

    readonly property FocusSessionController session: ctl
    readonly property color primary: "#6B7FD7"
    readonly property color red: "#C75B5B"

    FocusSessionController {
        id: ctl
    }

    // ---- top bar ------------------------------------------------------------------
    Item {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 100

        DsText {
            x: 24
            y: 18
            text: "专注学习"
            size: 20
            font.weight: Font.DemiBold
        }

        TabBar {
            id: tabs
            objectName: "focusTabs"
            x: 24
            y: 56
            width: 260
            currentIndex: pages.currentIndex
            background: Item {}

            Repeater {
                model: ["番茄钟", "今日记录"]
                TabButton {
                    id: tab
                    required property string modelData
                    required property int index
                    objectName: "focusTab_" + index
                    text: modelData
                    onClicked: pages.currentIndex = index
                    contentItem: DsText {
                        text: tab.text
                        size: 15
                        font.weight: tab.checked ? Font.DemiBold : Font.Normal
                        color: tab.checked ? page.primary : Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Item {
                        Rectangle {
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 28
                            height: 3
                            radius: 1.5
                            color: page.primary
                            visible: tab.checked
                        }
                    }
                }
            }
        }
    }

    SwipeView {
        id: pages
        objectName: "focusPages"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        FocusTimerTab {
            controller: ctl
        }

        FocusRecordsTab {
            controller: ctl
        }
    }
}
