import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// No buddies yet: a two-person mark, the lines and "添加搭子".
Item {
    id: empty

    signal add()

    objectName: "emptyState"
    implicitHeight: column.implicitHeight + 56

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 28
        width: Math.min(parent.width - 32, 360)
        spacing: 10

        DsIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "people"
            iconSet: "material"
            size: 48
            color: Theme.accentColor
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "还没有搭子"
            size: 18
            font.weight: Font.Bold
        }
        DsText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "输入 UID，或从下方推荐中寻找同路人。"
            size: 13
            color: Theme.textSecondary
        }
        Item { width: 1; height: 6 }
        Rectangle {
            objectName: "emptyAdd"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(240, parent.width)
            height: 48
            radius: 14
            color: Theme.accentColor
            Row {
                anchors.centerIn: parent
                spacing: 6
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "person_add"
                    iconSet: "material"
                    size: 18
                    color: "white"
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "添加搭子"
                    size: 15
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
            TapHandler { onTapped: empty.add() }
        }
    }
}
