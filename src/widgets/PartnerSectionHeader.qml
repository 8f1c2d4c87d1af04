import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The section header of the study-buddy pages (`PartnerStyle.sectionHeader`):
// the two-person mark on the accent tint, the title "推荐搭子" and, at the
// right end, whatever the caller puts in `trailing`.
Item {
    id: header

    // The caller's item at the right end.
    default property alias trailing: trailingSlot.data

    implicitWidth: 2 + row.implicitWidth + 2
    implicitHeight: 24 + Math.max(30, titleText.implicitHeight, trailingSlot.childrenRect.height) + 12

    Item {
        id: row
        x: 2
        y: 24
        width: header.width - 4
        height: header.height - 24 - 12
        implicitWidth: mark.width + 10 + titleText.implicitWidth + trailingSlot.childrenRect.width

        Rectangle {
            id: mark
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            radius: 10
            color: Theme.tint(Theme.accentColor, Theme.dark)
            DsIcon {
                anchors.centerIn: parent
                name: "people"
                iconSet: "material"
                size: 16
                color: Theme.accentColor
            }
        }
        DsText {
            id: titleText
            objectName: "sectionTitle"
            anchors.verticalCenter: parent.verticalCenter
            x: mark.width + 10
            text: "推荐搭子"
            size: 20
            font.weight: Font.Bold
            font.letterSpacing: -0.4
            color: Theme.textPrimary
        }
        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
