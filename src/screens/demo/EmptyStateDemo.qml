import QtQuick
import Brenmoor.Demo
import Brenmoor.Core
import Brenmoor.Kit

// Empty state: what a page shows before the first course exists.
Item {
    id: demo

    readonly property color indigo: "#6B7FD7"

    Column {
        anchors.centerIn: parent
        width: parent.width - 80

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 120
            radius: 60
            color: Theme.withOpacity(demo.indigo, 0.08)

            DsIcon {
                anchors.centerIn: parent
                name: "menu_book_rounded"
                size: 56
                color: Theme.withOpacity(demo.indigo, 0.3)
            }
            DsIcon {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 24
                anchors.bottomMargin: 24
                name: "add_circle_outline"
                size: 32
                color: Theme.withOpacity(demo.indigo, 0.6)
            }
        }

        Item { width: 1; height: 28 }

        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "还没有课程"
            size: 20
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }

        Item { width: 1; height: 8 }

        DsText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "点击下方按钮创建你的第一个课程\n开始高效学习之旅吧"
            size: 15
            lineHeight: 1.5
            color: Theme.textSecondary
        }

        Item { width: 1; height: 32 }

        // Enabled, and does nothing: this is a demo.
        DemoFilledButton {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "add"
            label: "创建课程"
            labelSize: 17
            paddingH: 28
            paddingV: 12
        }
    }
}
