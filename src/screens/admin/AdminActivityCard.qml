import QtQuick
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// One day of activity: the date over four equal figures.
Rectangle {
    id: card

    required property adminActivityRow day

    implicitHeight: content.implicitHeight + 28
    radius: 14
    color: Theme.cardColor
    border.width: 0.8
    border.color: Theme.hairline

    Column {
        id: content
        x: 14
        y: 14
        width: card.width - 28
        spacing: 12
        DsText {
            objectName: "activityDate"
            text: card.day.date
            size: 15
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
        Row {
            width: parent.width
            AdminActivityMetric {
                width: parent.width / 4
                icon: "people"
                value: card.day.activeUsers
                label: "活跃用户"
            }
            AdminActivityMetric {
                width: parent.width / 4
                icon: "timer"
                value: card.day.studyMinutes
                label: "学习时长"
            }
            AdminActivityMetric {
                width: parent.width / 4
                icon: "cloud"
                value: card.day.apiCalls
                label: "API调用"
            }
            AdminActivityMetric {
                width: parent.width / 4
                icon: "token"
                value: card.day.tokens
                label: "Token"
            }
        }
    }
}
