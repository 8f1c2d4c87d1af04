pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// "推荐搭子": a row of recommendation cards with "加为搭子" or "已是搭子",
// and "换一批" to ask again; without recommendations a hint card.
Column {
    id: section

    required property PartnerHomeState home

    objectName: "recommendSection"
    spacing: 0

    PartnerSectionHeader {
        width: section.width
        DsText {
            objectName: "changeBatch"
            text: "换一批"
            size: 13
            font.weight: Font.Medium
            color: Theme.accentColor
            TapHandler { onTapped: section.home.changeRecommendations() }
        }
    }

    ListView {
        id: cards
        objectName: "recommendList"
        visible: count > 0
        width: section.width
        height: visible ? 136 : 0
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        model: section.home.recommendations
        delegate: PartnerSoftCard {
            id: rec
            required property int index
            required property partnerRecommendationRow modelData
            objectName: "recommendation_" + index
            width: 170
            height: 136

            GradientRingAvatar {
                id: face
                x: 12
                y: 12
                size: 52
                nickname: rec.modelData.nickname
                avatarUrl: rec.modelData.avatarUrl
            }
            Column {
                anchors.left: face.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 12
                spacing: 3
                DsText {
                    width: parent.width
                    text: rec.modelData.nickname
                    size: 14
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                DsText {
                    width: parent.width
                    text: rec.modelData.reasonLine
                    size: 11
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                }
            }
            Rectangle {
                objectName: "recommendButton"
                x: 12
                width: rec.width - 24
                height: 30
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                radius: 15
                color: rec.modelData.isPartner ? Theme.dividerColor : "#FF6B7FD7"
                DsText {
                    anchors.centerIn: parent
                    text: rec.modelData.isPartner ? "已是搭子" : "加为搭子"
                    size: 12.5
                    font.weight: Font.DemiBold
                    color: rec.modelData.isPartner ? Theme.textSecondary : "white"
                }
                TapHandler { onTapped: section.home.addRecommended(rec.index) }
            }
        }
    }

    PartnerSoftCard {
        objectName: "recommendHint"
        visible: cards.count === 0
        width: section.width
        height: visible ? hint.implicitHeight + 40 : 0
        Row {
            id: hint
            anchors.centerIn: parent
            width: parent.width - 40
            spacing: 10
            DsIcon {
                id: badge
                anchors.verticalCenter: parent.verticalCenter
                name: "badge"
                iconSet: "material"
                size: 22
                color: Theme.textTertiary
            }
            DsText {
                width: parent.width - badge.width - 10
                anchors.verticalCenter: parent.verticalCenter
                text: "完善学习目标、多学几门课后，这里会推荐和你合拍的搭子"
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textSecondary
            }
        }
    }
}
