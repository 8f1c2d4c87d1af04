import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The wide layout's top bar: "学习概览" with today's date, the assistant's
// online pill, the bell and the dark-mode switch, over a translucent strip
// with a thin bottom border.
Rectangle {
    id: bar

    required property HomeController home

    width: parent ? parent.width : 0
    height: 72
    color: Theme.dark ? Theme.withOpacity(Theme.cardColor, 0.42) : Qt.rgba(1, 1, 1, 0.38)

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.6
        color: Theme.withOpacity(Theme.dividerColor, 0.5)
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 34
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        DsText {
            text: "学习概览"
            size: 20
            font.weight: Font.Bold
            color: Theme.textPrimary
        }
        DsText {
            objectName: "homeTopDate"
            text: bar.home.topBarDate
            size: 12
            color: Theme.textSecondary
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 34
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Rectangle {
            objectName: "homeOnlinePill"
            anchors.verticalCenter: parent.verticalCenter
            width: pill.implicitWidth + 20
            height: 26
            radius: 13
            color: Theme.withOpacity(Theme.statusSuccess, 0.15)
            border.width: 1
            border.color: Theme.withOpacity(Theme.statusSuccess, 0.42)

            Row {
                id: pill
                anchors.centerIn: parent
                spacing: 6

                HomePulseDot {
                    anchors.verticalCenter: parent.verticalCenter
                    home: bar.home
                    color: Theme.statusSuccess
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "阿澄在线"
                    size: 12
                    font.weight: Font.Medium
                    color: Theme.statusSuccess
                }
            }
        }
        HomeBellButton {
            anchors.verticalCenter: parent.verticalCenter
            home: bar.home
        }
        HomeThemeButton {
            anchors.verticalCenter: parent.verticalCenter
            home: bar.home
        }
    }
}
