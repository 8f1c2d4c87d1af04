import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// One entry of a card: a lightly tinted box with the category pill (only
// when the category is not empty), the title and, when there is one, the
// body in the secondary colour.
Rectangle {
    id: row

    property string category
    property string title
    property string body

    width: parent ? parent.width : 300
    implicitHeight: column.implicitHeight + 16
    radius: 10
    color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, Theme.isDark ? 0.10 : 0.06)

    Column {
        id: column
        x: 10
        y: 8
        width: row.width - 20
        spacing: 4

        Rectangle {
            visible: row.category !== ""
            width: pill.implicitWidth + 12
            height: pill.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.14)
            DsText {
                id: pill
                anchors.centerIn: parent
                text: row.category
                size: 11
                color: Theme.accentColor
            }
        }
        DsText {
            width: parent.width
            text: row.title
            size: 13
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        DsText {
            visible: row.body !== ""
            width: parent.width
            text: row.body
            size: 12
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
    }
}
