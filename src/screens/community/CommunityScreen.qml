pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// "/community" and "/dazi": the post feed beside the selected post's
// detail, and the buddy home as the second segment. Rules are
// CommunityScreenState's; this file draws.
Item {
    id: screen

    property int initialSegment: 0
    readonly property CommunityScreenState feedState: feedState
    readonly property color likedColor: Theme.dark ? "#E08A8A" : "#C75B5B"
    readonly property var notificationCount: ProviderContainer.unreadNotificationCountProvider

    CommunityScreenState {
        id: feedState
        initialSegment: screen.initialSegment
        onListEntranceReset: {
            listEntrance.stop()
            screen.listT = 0
        }
        onListEntranceRun: listEntrance.restart()
    }

    // Staggered entrance of the rows (0..1 over 800 ms).
    property real listT: 0
    NumberAnimation {
        id: listEntrance
        target: screen
        property: "listT"
        from: 0
        to: 1
        duration: 800
    }

    // ---- title bar --------------------------------------------------------
    Item {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52

        DsPress {
            id: backButton
            objectName: "communityBack"
            visible: screen.feedState.canGoBack
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            onTap: feedState.goBack()
            DsIcon {
                anchors.centerIn: parent
                name: "arrow_back_ios"
                size: 20
                color: Theme.textPrimary
            }
        }

        CapsuleSegmented {
            id: segmentsInBar
            objectName: "segmentsInBar"
            // The feed carries the control in its list column; the buddy
            // home gets it here so that the feed can be reached again.
            visible: feedState.segment === 1
            anchors.left: backButton.visible ? backButton.right : parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 280
            items: ["社区", "会话"]
            selectedIndex: feedState.segment
            onChanged: index => feedState.setSegment(index)
        }

        TextField {
            id: searchField
            objectName: "communitySearchField"
            visible: feedState.segment === 0 && feedState.searchOpen
            anchors.centerIn: parent
            width: Math.min(420, parent.width - 220)
            height: 36
            placeholderText: "搜索帖子或用户..."
            color: Theme.textPrimary
            placeholderTextColor: Theme.textTertiary
            leftPadding: 16
            rightPadding: 16
            font.pixelSize: Theme.textSize(14, Theme.textScale)
            background: Rectangle {
                radius: height / 2
                color: Theme.inputBg
                border.width: 1
                border.color: Theme.cardBorderColor
            }
            onTextChanged: feedState.setSearchText(text)
            onVisibleChanged: {
                if (visible)
                    forceActiveFocus()
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 4 + 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            DsPress {
                objectName: "searchToggle"
                visible: feedState.segment === 0
                width: 40
                height: 40
                haptic: false
                onTap: {
                    feedState.toggleSearch()
                    searchField.text = feedState.searchText
                }
                DsIcon {
                    anchors.centerIn: parent
                    name: feedState.searchOpen ? "cancel" : "search"
                    size: 22
                    color: Theme.textPrimary
                }
            }
            DsPress {
                objectName: "notificationButton"
                width: 40
                height: 40
                haptic: false
                onTap: feedState.openNotifications()
                DsIcon {
                    anchors.centerIn: parent
                    name: "mail_outline"
                    size: 22
                    color: Theme.textPrimary
                }
                Rectangle {
                    objectName: "notificationDot"
                    visible: screen.notificationCount !== null && screen.notificationCount.hasValue
                             && !screen.notificationCount.loading && Number(screen.notificationCount.value) >= 1
                    x: parent.width - 12
                    y: 6
                    width: 8
                    height: 8
                    radius: 4
                    color: screen.likedColor
                }
            }
        }
    }

    // ---- segment 1: the buddy home -------------------------------------------
    Loader {
        id: partnerLoader
        objectName: "partnerHost"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: feedState.segment === 1
        visible: active
        Component.onCompleted: setSource(feedState.partnerSource, feedState.partnerProperties)
    }

    // ---- segment 0: the feed and the detail pane -------------------------------
    Row {
        id: twoPane
        objectName: "communityTwoPane"
        visible: feedState.segment === 0
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        opacity: 0
        Component.onCompleted: fadeIn.start()
        NumberAnimation {
            id: fadeIn
            target: twoPane
            property: "opacity"
            from: 0
            to: 1
            duration: 600
        }

        Item {
            id: listColumn
            width: (twoPane.width - 1) * 10 / 19
            height: twoPane.height

            CapsuleSegmented {
                id: segments
                objectName: "communitySegments"
                x: 12
                y: 4
                width: 280
                items: ["社区", "会话"]
                selectedIndex: feedState.segment
                onChanged: index => feedState.setSegment(index)
            }

            Flickable {
                id: chipRow
                anchors.top: segments.bottom
                anchors.topMargin: 10
                x: 12
                width: parent.width - 24
                height: 34
                contentWidth: chips.implicitWidth
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                Row {
                    id: chips
                    spacing: 8
                    Repeater {
                        model: ["推荐", "我的"]
                        CapsuleChip {
                            required property int index
                            required property string modelData
                            objectName: "feedTab_" + index
                            label: modelData
                            selected: feedState.tab === index
                            onTap: feedState.selectTab(index)
                        }
                    }
                }
            }

            OHairline {
                id: tabsLine
                anchors.top: chipRow.bottom
                anchors.topMargin: 8
                width: parent.width
            }

            Row {
                id: subTabs
                objectName: "mySubTabs"
                visible: feedState.tab === 1
                anchors.top: tabsLine.bottom
                anchors.topMargin: 6
                x: 12
                width: parent.width - 24
                height: visible ? 34 : 0
                Repeater {
                    model: ["帖子", "关注", "点赞", "评论", "收藏"]
                    Rectangle {
                        id: subTab
                        required property int index
                        required property string modelData
                        readonly property bool chosen: feedState.mySubTab === index
                        objectName: "mySubTab_" + index
                        width: subTabs.width / 5
                        height: 34
                        radius: 10
                        color: chosen ? Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.12) : "transparent"
                        Behavior on color { ColorAnimation { duration: 300 } }
                        DsText {
                            anchors.centerIn: parent
                            text: subTab.modelData
                            size: 14
                            font.weight: subTab.chosen ? Font.DemiBold : Font.Medium
                            color: subTab.chosen ? "#6B7FD7" : Theme.textSecondary
                            Behavior on color { ColorAnimation { duration: 300 } }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: feedState.selectSubTab(subTab.index)
                        }
                    }
                }
            }

            CommunityFeedBody {
                id: feedBody
                anchors.top: subTabs.bottom
                anchors.topMargin: feedState.tab === 1 ? 4 : 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                feedState: feedState
                listT: screen.listT
                likedColor: screen.likedColor
            }
        }

        Rectangle {
            width: 1
            height: twoPane.height
            color: Theme.dividerColor
        }

        Item {
            id: paneSlot
            width: twoPane.width - listColumn.width - 1
            height: twoPane.height

            Rectangle {
                id: pane
                objectName: "detailPane"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                radius: 16
                color: Theme.bgSurface
                clip: true

                Column {
                    objectName: "detailPlaceholder"
                    visible: feedState.selectedPostId === ""
                    anchors.centerIn: parent
                    spacing: 10
                    DsIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "description"
                        size: 46
                        color: Theme.textQuaternary
                    }
                    DsText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "选择一个帖子查看详情"
                        size: 24
                        font.weight: Font.DemiBold
                    }
                    DsText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "点击左侧帖子，在右侧查看完整内容与评论"
                        size: 13
                        color: Theme.textTertiary
                    }
                }

                // One detail per selected post: a new id builds a new one.
                Loader {
                    id: detailLoader
                    objectName: "detailHost"
                    anchors.fill: parent
                    property string shownId: ""
                    function showSelected() {
                        const id = feedState.selectedPostId
                        if (id === shownId)
                            return
                        shownId = id
                        if (id === "") {
                            setSource("")
                            return
                        }
                        setSource(feedState.detailSource, feedState.detailProperties())
                    }
                    Component.onCompleted: showSelected()
                    onLoaded: feedState.attachDetail(item)
                    readonly property string wanted: feedState.selectedPostId
                    onWantedChanged: showSelected()
                }
            }
        }
    }
}
