pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The weekday names over a MonthDayGrid of the same width: "周一" to "周日",
// Monday first as in zh_CN, each centred over its column of days.
Item {
    id: row

    implicitHeight: names.implicitHeight + 12

    Row {
        id: names
        y: 6
        spacing: 6

        Repeater {
            // zh_CN's short day names.
            model: ["周一", "周二", "周三", "周四", "周五", "周六", "周日"]
            delegate: DsText {
                required property string modelData
                width: (row.width - 36) / 7
                text: modelData
                size: 12
                color: Theme.textTertiary
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
