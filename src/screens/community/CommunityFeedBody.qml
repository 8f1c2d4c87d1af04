pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// The feed body: the skeleton while a first page loads, the load error,
// the post list, or the empty state.
Item {
    id: body

    required property CommunityScreenState feedState
    property real listT: 1
    property color likedColor: "#C75B5B"
    readonly property real columnWidth: Math.min(680, width - 24)

    // ---- skeleton ------------------------------------------------------------
    // The skeleton's shimmer runs only while the feed loads.
    readonly property real shimmer: shimmerMotion.phase
    DecorativeMotion {
        id: shimmerMotion
        objectName: "feedShimmer"
        item: body
        running: body.feedState.isLoading
        period: 1500
    }

    Column {
        objectName: "feedSkeleton"
        visible: body.feedState.isLoading
        x: (body.width - width) / 2
        y: 12
        width: body.columnWidth
        spacing: 12
        Repeater {
            model: 4
            CommunitySkeletonCard {
                required property int index
                width: parent.width
                cardIndex: index
                t: body.shimmer
            }
        }
    }

    // ---- load error ------------------------------------------------------------
    Column {
        objectName: "feedLoadError"
        visible: !body.feedState.isLoading && body.feedState.loadFailed && body.feedState.empty
        anchors.centerIn: parent
        spacing: 10
        DsIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "wifi_off"
            size: 44
            color: Theme.textQuaternary
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "内容加载失败"
            size: 17
            font.weight: Font.DemiBold
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "网络似乎开了个小差，请稍后重试"
            size: 13
            color: Theme.textTertiary
        }
        DsButton {
            objectName: "feedReloadButton"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "重新加载"
            variant: "secondary"
            onPressed: body.feedState.reload()
        }
    }

    // ---- empty -------------------------------------------------------------------
    Column {
        objectName: "feedEmpty"
        visible: !body.feedState.isLoading && !body.feedState.loadFailed && body.feedState.empty
        anchors.centerIn: parent
        width: Math.min(body.width - 24, 360)
        spacing: 10
        DsIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: body.feedState.emptyIcon
            size: 44
            color: Theme.textQuaternary
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: body.feedState.emptyTitle
            size: 17
            font.weight: Font.DemiBold
        }
        DsText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: body.feedState.emptyHint
            size: 13
            color: Theme.textTertiary
        }
        DsButton {
            objectName: "refreshRecommended"
            visible: !body.feedState.searchOpen && body.feedState.tab === 0
            anchors.horizontalCenter: parent.horizontalCenter
            label: "刷新推荐"
            variant: "secondary"
            onPressed: body.feedState.reload()
        }
    }

    // ---- the list ----------------------------------------------------------------
    GlassSurface {
        id: glass
        visible: !body.feedState.isLoading && !body.feedState.empty
        x: Math.max(12, (body.width - 680) / 2)
        y: 12
        width: body.width - 2 * x
        height: body.height - 12 - 8
        radius: 16
    }

    BoundListView {
        id: list
        objectName: "feedList"
        visible: glass.visible
        x: glass.x
        y: glass.y
        width: glass.width
        height: glass.height
        clip: true
        model: body.feedState.posts
        boundsBehavior: Flickable.DragAndOvershootBounds
        // Always draggable, so that it can be pulled down.
        flickableDirection: Flickable.VerticalFlick
        cacheBuffer: 400
        reuseItems: false

        property bool pulled: false
        onContentYChanged: {
            if (contentY < originY - 72 && dragging)
                pulled = true
            if (count > 0 && contentHeight - (contentY - originY) - height < 400)
                body.feedState.loadMore()
        }
        onDragEnded: {
            if (pulled)
                body.feedState.refresh()
            pulled = false
        }

        headerContent: Item {
            width: list.width
            height: body.feedState.loadFailed ? banner.height + 16 : 0
            visible: body.feedState.loadFailed
            Rectangle {
                id: banner
                objectName: "refreshErrorBanner"
                x: 12
                y: 12
                width: parent.width - 24
                height: 44
                radius: 12
                color: Qt.rgba(body.likedColor.r, body.likedColor.g, body.likedColor.b, Theme.dark ? 0.12 : 0.07)
                border.width: 1
                border.color: Qt.rgba(body.likedColor.r, body.likedColor.g, body.likedColor.b, 0.18)
                DsIcon {
                    id: alertIcon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "error_outline"
                    size: 18
                    color: body.likedColor
                }
                DsText {
                    anchors.left: alertIcon.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "推荐内容更新失败"
                    size: 13
                    color: body.likedColor
                }
                DsText {
                    objectName: "refreshErrorRetry"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: "重试"
                    size: 13
                    font.weight: Font.DemiBold
                    color: body.likedColor
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        onClicked: body.feedState.reload()
                    }
                }
            }
        }

        delegate: Item {
            id: row
            required property int index
            required property communityPost post
            required property bool expanded
            required property bool expandable
            readonly property real start: Math.min(0.1 * index, 0.9)
            readonly property real end: Math.min(start + 0.42, 1)
            readonly property real progress: {
                const t = Math.max(0, Math.min(1, (body.listT - start) / (end - start)))
                return 1 - Math.pow(1 - t, 3)
            }
            width: list.width
            height: card.height
            opacity: progress

            OHairline {
                visible: row.index > 0
                width: parent.width - 32
                height: 0.5
                x: 16
            }
            PostCard {
                id: card
                y: 16 * (1 - row.progress)
                width: row.width
                post: row.post
                expanded: row.expanded
                expandable: row.expandable
                feedState: body.feedState
                likedColor: body.likedColor
                viewport: list
            }
        }

        footerContent: Item {
            width: list.width
            height: body.feedState.showFooter ? 60 : 0
            visible: body.feedState.showFooter
            DsSpinner {
                objectName: "feedFooterSpinner"
                anchors.centerIn: parent
                visible: !body.feedState.loadMoreFailed
                running: visible && parent.visible && list.footerInView
                size: 20
            }
            DsPress {
                objectName: "loadMoreRetry"
                visible: body.feedState.loadMoreFailed
                anchors.centerIn: parent
                width: retryRow.implicitWidth + 16
                height: 40
                onTap: body.feedState.loadMore()
                Row {
                    id: retryRow
                    anchors.centerIn: parent
                    spacing: 6
                    DsIcon {
                        name: "refresh"
                        size: 16
                        color: Theme.accentColor
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    DsText {
                        text: "加载失败，点击重试"
                        size: 13
                        color: Theme.accentColor
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
