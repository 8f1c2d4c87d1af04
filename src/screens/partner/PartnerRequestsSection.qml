pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// The pending buddy requests: a card headed "搭子申请" with their number,
// one row per request with "拒绝" and "通过". While one request is being
// handled, its "拒绝" turns into a spinner and every pill ignores taps.
PartnerSoftCard {
    id: section

    required property PartnerHomeState home
    readonly property color inkColor: Theme.dark ? "white" : "#FF47474A"

    objectName: "requestsSection"
    implicitHeight: column.implicitHeight + 28
    height: implicitHeight

    Column {
        id: column
        x: 16
        y: 14
        width: section.width - 32
        spacing: 12

        Row {
            spacing: 8
            height: 24
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "person_add"
                iconSet: "material"
                size: 18
                color: "#FFC75B5B"
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "搭子申请"
                size: 15
                font.weight: Font.Bold
                color: section.inkColor
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                height: 18
                width: Math.max(18, countLabel.implicitWidth + 12)
                radius: 9
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#FFC75B5B" }
                    GradientStop { position: 1; color: "#FFFF6482" }
                }
                DsText {
                    id: countLabel
                    anchors.centerIn: parent
                    text: section.home.requestCount
                    size: 11
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }

        Repeater {
            model: section.home.requests
            delegate: Item {
                id: row
                required property int index
                required property partnerRequestRow modelData
                readonly property bool handlingThis: section.home.handlingRequestId === modelData.requestId
                readonly property bool busy: section.home.handlingRequestId >= 0

                objectName: "request_" + modelData.requestId
                width: column.width
                height: 52

                GradientRingAvatar {
                    id: face
                    size: 52
                    nickname: row.modelData.nickname
                    avatarUrl: row.modelData.avatarUrl
                }
                Column {
                    anchors.left: face.right
                    anchors.leftMargin: 12
                    anchors.right: pills.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DsText {
                        width: parent.width
                        text: row.modelData.name
                        size: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: section.inkColor
                    }
                    DsText {
                        width: parent.width
                        text: row.modelData.subLine
                        size: 12
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textTertiary
                    }
                }
                Row {
                    id: pills
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Item {
                        width: rejectPill.width
                        height: 32
                        Rectangle {
                            id: rejectPill
                            objectName: "reject"
                            visible: !row.handlingThis
                            width: rejectLabel.implicitWidth + 28
                            height: 32
                            radius: 16
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.dividerColor
                            DsText {
                                id: rejectLabel
                                anchors.centerIn: parent
                                text: "拒绝"
                                size: 13
                                color: Theme.textSecondary
                            }
                            TapHandler {
                                enabled: !row.busy
                                onTapped: section.home.handleRequest(row.index, false)
                            }
                        }
                        DsSpinner {
                            visible: row.handlingThis
                            anchors.centerIn: parent
                            size: 16
                        }
                    }
                    Rectangle {
                        objectName: "accept"
                        width: acceptLabel.implicitWidth + 28
                        height: 32
                        radius: 16
                        opacity: row.busy && !row.handlingThis ? 0.6 : 1
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "#FF3E9B63" }
                            GradientStop { position: 1; color: "#FF30D158" }
                        }
                        DsText {
                            id: acceptLabel
                            anchors.centerIn: parent
                            text: "通过"
                            size: 13
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        TapHandler {
                            enabled: !row.busy
                            onTapped: section.home.handleRequest(row.index, true)
                        }
                    }
                }
            }
        }
    }
}
