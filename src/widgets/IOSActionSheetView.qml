pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// An iOS-style action sheet rising from the bottom: optional title and
// message, one button per entry, and a separate "取消". The barrier and
// Escape close it without an action.
FocusScope {
    id: view

    required property DialogRequest request
    readonly property color actionBlue: Theme.dark ? "#0A84FF" : "#007AFF"
    readonly property color destructiveRed: Theme.dark ? "#FF453A" : "#FF3B30"
    readonly property color groupColor: Theme.dark ? "#1E1E1E" : "#F2F2F2"
    readonly property color separator: Theme.withOpacity(Theme.dark ? "#545458" : "#3C3C43", 0.36)
    readonly property bool hasHeader: request.hasTitle || request.hasMessage

    anchors.fill: parent
    focus: true
    Keys.onEscapePressed: request.barrierTapped()

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? "#7A000000" : "#33000000"
        MouseArea {
            anchors.fill: parent
            onClicked: view.request.barrierTapped()
            onWheel: function(wheel) { wheel.accepted = true }
        }
    }

    Column {
        id: sheet
        width: Math.min(parent.width - 16, 420)
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height - 8
        spacing: 8

        Rectangle {
            width: sheet.width
            height: group.height
            radius: 13
            color: view.groupColor
            clip: true
            visible: view.hasHeader || view.request.items.length > 0

            MouseArea { anchors.fill: parent }

            Column {
                id: group
                width: parent.width

                Column {
                    visible: view.hasHeader
                    width: parent.width
                    topPadding: 14
                    bottomPadding: 14
                    spacing: 8
                    DsText {
                        visible: view.request.hasTitle
                        width: parent.width - 32
                        x: 16
                        text: view.request.title
                        size: 13
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: "#8F8F8F"
                    }
                    DsText {
                        visible: view.request.hasMessage
                        width: parent.width - 32
                        x: 16
                        text: view.request.message
                        size: 13
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: "#8F8F8F"
                    }
                }

                Repeater {
                    model: view.request.items
                    Item {
                        id: entry
                        required property var modelData
                        required property int index
                        width: group.width
                        height: 57
                        Rectangle {
                            visible: entry.index > 0 || view.hasHeader
                            width: parent.width
                            height: 0.5
                            color: view.separator
                        }
                        Row {
                            anchors.centerIn: parent
                            spacing: 10
                            // An entry about a person leads with their avatar.
                            Repeater {
                                model: entry.modelData.avatar !== undefined ? 1 : 0
                                delegate: GradientRingAvatar {
                                    objectName: "sheetAvatar"
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: 40
                                    nickname: entry.modelData.avatar.nickname
                                    avatarUrl: entry.modelData.avatar.avatarUrl
                                }
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, group.width - 32 - (entry.modelData.avatar !== undefined ? 50 : 0))
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                text: entry.modelData.label
                                size: 20
                                color: entry.modelData.isDestructive ? view.destructiveRed : view.actionBlue
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: view.request.choose(entry.index)
                        }
                    }
                }
            }
        }

        Rectangle {
            width: sheet.width
            height: 57
            radius: 13
            color: Theme.dark ? "#2C2C2E" : "#FFFFFF"
            DsText {
                anchors.centerIn: parent
                text: "取消"
                size: 20
                font.weight: Font.DemiBold
                color: view.actionBlue
            }
            MouseArea {
                anchors.fill: parent
                onClicked: view.request.cancel()
            }
        }
    }
}
