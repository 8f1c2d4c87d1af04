pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// The study-buddy home: the head line with "添加", the conversations, the
// pending requests, the user's UID and the recommendations. Narrow it is
// one column; from 900 px of window width the conversations take the left
// 7/12 and the UID card, recommendations and requests the right. Pull down
// to refresh. The community screen hosts it as its "会话" segment.
Item {
    id: screen

    property bool embedded: false

    readonly property bool wide: homeState.isWide(Window.width > 0 ? Window.width : width)
    readonly property real pad: homeState.sidePadding(width, wide)
    readonly property real contentWidth: Math.max(0, width - 2 * pad)
    readonly property real leftWidth: wide ? (contentWidth - 22) * 7 / 12 : contentWidth
    readonly property real rightWidth: wide ? contentWidth - 22 - leftWidth : contentWidth

    objectName: "partnerScreen"

    PartnerHomeState {
        id: homeState
        embedded: screen.embedded
    }

    Column {
        id: placeholder
        objectName: "partnerPlaceholder"
        visible: homeState.loading
        x: screen.pad
        y: 16
        width: screen.contentWidth
        ShimmerBox {
            width: parent.width
            height: 84
            radius: 20
        }
        Repeater {
            model: 3
            ConversationSkeleton { width: placeholder.width }
        }
    }

    DsSpinner {
        objectName: "refreshSpinner"
        visible: homeState.refreshing
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        z: 2
    }

    BoundListView {
        id: list
        objectName: "partnerList"
        visible: !homeState.loading
        anchors.fill: parent
        clip: true
        spacing: 10
        cacheBuffer: 400
        model: homeState.conversations
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: {
            if (contentY - originY < -70)
                homeState.refresh()
        }

        headerContent: Item {
            width: list.width
            height: 16 + headRow.height + 12

            Item {
                id: headRow
                x: screen.pad
                y: 16
                width: screen.contentWidth
                height: Math.max(headText.implicitHeight, addPill.implicitHeight)
                DsText {
                    id: headText
                    objectName: "headLine"
                    anchors.verticalCenter: parent.verticalCenter
                    text: homeState.headLine
                    size: 15
                    font.weight: Font.DemiBold
                    color: Theme.textSecondary
                }
                OPill {
                    id: addPill
                    objectName: "addPill"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: "添加"
                    icon: "add"
                    onTap: homeState.openAddPartner()
                }
            }
        }

        delegate: PartnerConversationCard {
            x: screen.pad
            width: screen.leftWidth
            onOpened: row => homeState.openConversation(row)
            onEdited: row => homeState.editConversation(row)
        }

        footerContent: Item {
            id: foot
            width: list.width
            // Wide: tall enough for the right column too.
            height: Math.max(narrowColumn.height,
                             screen.wide ? sideColumn.y + sideColumn.height - foot.y : 0) + 32

            Column {
                id: narrowColumn
                x: screen.pad
                y: 16
                width: screen.wide ? screen.leftWidth : screen.contentWidth
                spacing: 16

                PartnerEmptyState {
                    visible: screen.wide ? homeState.showsEmptyWide : homeState.showsEmptyNarrow
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    onAdd: homeState.openAddPartner()
                }
                PartnerRequestsSection {
                    visible: !screen.wide && homeState.requestCount > 0
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    home: homeState
                }
                PartnerUidCard {
                    visible: !screen.wide
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    home: homeState
                }
                PartnerRecommendSection {
                    visible: !screen.wide
                    width: parent.width
                    home: homeState
                }
            }
        }

        // The right column of the wide layout, beside the first card. It
        // lives on the list's content item to scroll with the list (a
        // ListView keeps its own children in place).
        Column {
            id: sideColumn
            objectName: "sideColumn"
            parent: list.contentItem
            visible: screen.wide
            x: screen.pad + screen.leftWidth + 22
            y: list.headerItem ? list.headerItem.y + list.headerItem.height : 0
            width: screen.rightWidth
            spacing: 16

            PartnerUidCard {
                width: parent.width
                home: homeState
            }
            PartnerRecommendSection {
                width: parent.width
                home: homeState
            }
            PartnerRequestsSection {
                visible: homeState.requestCount > 0
                width: parent.width
                height: visible ? implicitHeight : 0
                home: homeState
            }
        }
    }
}
