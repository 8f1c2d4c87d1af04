pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Profile
import Brenmoor.Core
import Brenmoor.Kit

// "/achievements": the summary of unlocked badges and the three categories
// of badges, from the statistics overview. The refresh button and a pull
// fetch the overview again.
Item {
    id: page

    readonly property AchievementScreenState achievementState: badges
    readonly property color indigo: "#6B7FD7"
    readonly property color green: "#3E9B63"

    AchievementScreenState {
        id: badges
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        // The window buttons stay at the top right over pages outside the shell.
        anchors.rightMargin: 156
        height: 56
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            ProfileBarButton {
                objectName: "backButton"
                icon: "arrow_back"
                tip: "返回"
                onActivated: badges.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "成就徽章"
                size: 20
                font.weight: Font.DemiBold
            }
        }
        ProfileBarButton {
            objectName: "refreshButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "refresh"
            tip: "刷新"
            onActivated: badges.refresh()
        }
    }

    DsSpinner {
        visible: badges.loading
        anchors.centerIn: parent
    }
    DsText {
        objectName: "loadFailed"
        visible: badges.failed
        anchors.centerIn: parent
        text: "加载失败"
        color: Theme.textSecondary
    }

    Flickable {
        id: scroller
        objectName: "achievementScroll"
        visible: !badges.loading && !badges.failed
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentHeight: Math.max(height + 1, column.implicitHeight + 40)
        boundsBehavior: Flickable.DragAndOvershootBounds
        // A pull past the top asks for the overview again; the pull ends at once.
        onDragEnded: {
            if (contentY < -60)
                badges.refresh()
        }

        Column {
            id: column
            x: Math.max(20, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 40, 720)
            spacing: 16

            // Summary
            Rectangle {
                objectName: "summaryCard"
                width: parent.width
                height: summaryColumn.implicitHeight + 40
                radius: 20
                color: page.indigo
                Column {
                    id: summaryColumn
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 10
                    Row {
                        spacing: 10
                        DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "star"; size: 30; color: "white" }
                        DsText {
                            objectName: "summaryCount"
                            text: badges.unlocked + " / " + badges.total
                            size: 30
                            font.weight: Font.Bold
                            color: "white"
                        }
                    }
                    DsText { text: "已解锁 " + badges.unlocked + " 枚徽章"; size: 14; color: "white" }
                    Rectangle {
                        width: parent.width
                        height: 8
                        radius: 4
                        color: Qt.rgba(1, 1, 1, 0.25)
                        Rectangle {
                            width: parent.width * badges.completion
                            height: parent.height
                            radius: 4
                            color: "white"
                        }
                    }
                    DsText {
                        objectName: "summaryPercent"
                        text: "完成度 " + badges.completionPercent + "%"
                        size: 13
                        color: "white"
                    }
                }
            }

            Repeater {
                model: badges.categories
                delegate: Column {
                    id: category
                    required property achievementCategory modelData
                    width: column.width
                    spacing: 8
                    Row {
                        spacing: 8
                        leftPadding: 4
                        DsIcon { anchors.verticalCenter: parent.verticalCenter; name: category.modelData.icon; size: 18; color: category.modelData.color }
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: category.modelData.title
                            size: 15
                            font.weight: Font.DemiBold
                            color: category.modelData.color
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: rows.height
                        radius: 16
                        color: Theme.cardColor
                        border.width: 0.8
                        border.color: Theme.hairline
                        Column {
                            id: rows
                            width: parent.width
                            Repeater {
                                model: category.modelData.rows
                                delegate: Item {
                                    id: tile
                                    required property achievementBadge modelData
                                    required property int index
                                    objectName: "badge_" + modelData.name
                                    width: rows.width
                                    height: 62
                                    DsIcon {
                                        id: badgeIcon
                                        x: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: tile.modelData.icon
                                        size: 24
                                        color: tile.modelData.unlocked ? tile.modelData.color : Theme.textQuaternary
                                    }
                                    Column {
                                        anchors.left: badgeIcon.right
                                        anchors.leftMargin: 14
                                        anchors.right: trailing.left
                                        anchors.rightMargin: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 3
                                        DsText {
                                            text: tile.modelData.name
                                            size: 14
                                            font.weight: Font.Medium
                                            color: tile.modelData.unlocked ? Theme.textStrong : Theme.textTertiary
                                        }
                                        DsText {
                                            width: parent.width
                                            text: tile.modelData.unlocked ? tile.modelData.description : tile.modelData.requirement
                                            size: 12
                                            color: Theme.textTertiary
                                            elide: Text.ElideRight
                                        }
                                    }
                                    Item {
                                        id: trailing
                                        anchors.right: parent.right
                                        anchors.rightMargin: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: tile.modelData.unlocked ? unlockedLabel.width : 18
                                        height: 22
                                        Rectangle {
                                            id: unlockedLabel
                                            visible: tile.modelData.unlocked
                                            width: unlockedText.implicitWidth + 14
                                            height: 22
                                            radius: 11
                                            color: Theme.withOpacity(page.green, 0.12)
                                            DsText {
                                                id: unlockedText
                                                anchors.centerIn: parent
                                                text: "已解锁"
                                                size: 11
                                                color: page.green
                                            }
                                        }
                                        DsIcon {
                                            visible: !tile.modelData.unlocked
                                            anchors.centerIn: parent
                                            name: "lock_outline"
                                            size: 18
                                            color: Theme.textQuaternary
                                        }
                                    }
                                    Rectangle {
                                        visible: tile.index > 0
                                        x: 54
                                        width: parent.width - 54
                                        height: 0.6
                                        color: Theme.dividerColor
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
