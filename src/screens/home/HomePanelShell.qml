import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// The frame of a wide-layout panel: a light glass panel with a bold title,
// a small subtitle, an optional trailing view, 16 of space, then the
// content.
GlassLite {
    id: shell

    property string title
    property string subtitle
    property alias trailing: trailingHolder.data
    default property alias body: content.data

    radius: 20
    padding: 22
    strength: Theme.dark ? 0.05 : 0
    implicitHeight: column.implicitHeight + topPadding + bottomPadding

    Column {
        id: column
        width: parent.width
        spacing: 16

        Item {
            width: parent.width
            height: Math.max(titles.implicitHeight, trailingHolder.height)

            Column {
                id: titles
                anchors.left: parent.left
                anchors.right: trailingHolder.left
                anchors.rightMargin: 8
                spacing: 3

                DsText {
                    width: parent.width
                    text: shell.title
                    size: 16
                    font.weight: Font.Bold
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
                DsText {
                    width: parent.width
                    text: shell.subtitle
                    size: 12
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                }
            }
            Item {
                id: trailingHolder
                anchors.right: parent.right
                anchors.top: parent.top
                width: childrenRect.width
                height: childrenRect.height
            }
        }
        Column {
            id: content
            width: parent.width
        }
    }
}
