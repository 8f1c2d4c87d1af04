import QtQuick
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// One place of the token ranking: the rank badge, nickname and phone, and
// the tokens at the right.
Rectangle {
    id: card

    required property adminRankRow entry

    implicitHeight: 68
    radius: 14
    color: Theme.cardColor
    border.width: 0.8
    border.color: Theme.hairline

    Rectangle {
        id: badge
        objectName: "rankBadge"
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 17
        color: Qt.rgba(card.entry.badgeColor.r, card.entry.badgeColor.g, card.entry.badgeColor.b, 0.20)
        DsText {
            objectName: "rankNumber"
            anchors.centerIn: parent
            text: String(card.entry.rank)
            size: 15
            font.weight: Font.Bold
            color: card.entry.badgeColor
        }
    }
    Column {
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: figures.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        DsText {
            objectName: "rankNickname"
            width: parent.width
            text: card.entry.nickname
            size: 15
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        DsText {
            text: card.entry.phone
            size: 12
            color: Theme.textTertiary
            textFormat: Text.PlainText
        }
    }
    Column {
        id: figures
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        DsText {
            objectName: "rankTokens"
            anchors.right: parent.right
            text: card.entry.tokens
            size: 16
            font.weight: Font.Bold
        }
        DsText {
            anchors.right: parent.right
            text: "tokens"
            size: 11
            color: Theme.textTertiary
        }
    }
}
