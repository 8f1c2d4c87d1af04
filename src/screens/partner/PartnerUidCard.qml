import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// The user's own UID in large spaced figures, with a "复制" chip.
GlassLite {
    id: card

    required property PartnerHomeState home

    objectName: "uidCard"
    radius: 20
    padding: 16
    implicitHeight: 16 + Math.max(label.implicitHeight + 4 + uid.implicitHeight, copy.height) + 16
    height: implicitHeight

    Column {
        anchors.left: parent.left
        anchors.right: copy.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        DsText {
            id: label
            text: "我的 UID"
            size: 12
            color: Theme.textSecondary
        }
        DsText {
            id: uid
            objectName: "uidText"
            text: card.home.uidText
            size: 24
            font.weight: Font.Bold
            font.letterSpacing: 3
            color: Theme.textPrimary
        }
    }
    CapsuleChip {
        id: copy
        objectName: "copyUid"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: "复制"
        icon: "content_copy"
        onTap: card.home.copyUid()
    }
}
