import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The frame of every assistant card: a rounded panel on the elevated
// surface with a faint border; the header holds the icon (accent), the
// title and an optional trailing view; the body views follow one under the
// other.
Rectangle {
    id: shell

    property string icon
    property string title
    property color titleColor: Theme.textPrimary
    default property alias body: bodyColumn.data
    property alias trailing: trailingHolder.data

    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: Theme.surfaceElevated
    border.width: 1
    border.color: Theme.cardBorderColor

    Column {
        id: column
        x: 14
        y: 12
        width: shell.width - 28
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(22, titleText.implicitHeight, trailingHolder.childrenRect.height)

            DsIcon {
                id: iconItem
                anchors.verticalCenter: parent.verticalCenter
                name: shell.icon
                iconSet: "material"
                size: 18
                color: Theme.accentColor
            }
            DsText {
                id: titleText
                objectName: "cardTitle"
                anchors.left: iconItem.right
                anchors.leftMargin: 8
                anchors.right: trailingHolder.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: shell.title
                size: 14
                font.weight: Font.DemiBold
                color: shell.titleColor
                elide: Text.ElideRight
            }
            Item {
                id: trailingHolder
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
        }

        Column {
            id: bodyColumn
            width: parent.width
            spacing: 8
        }
    }
}
