pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Notification
import Brenmoor.Core
import Brenmoor.Kit

// "/notifications": the first 20 notifications, "全部已读" while one of them
// is unread, a pull to reload, and the daily reminder card where the
// notification service can schedule one.
Item {
    id: page

    readonly property color indigo: "#6B7FD7"

    NotificationScreenState {
        id: centre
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
            NotificationBarButton {
                objectName: "backButton"
                icon: "arrow_back"
                tip: "返回"
                onActivated: centre.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "通知"
                size: 20
                font.weight: Font.DemiBold
            }
        }
        DsText {
            objectName: "markAllButton"
            visible: centre.hasUnread
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "全部已读"
            size: 15
            color: page.indigo
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: centre.markAllAsRead()
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: centre.markAllAsRead()
            }
        }
    }

    DsSpinner {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: centre.loading
        running: visible
        color: page.indigo
        size: 28
    }

    Flickable {
        id: scroller
        objectName: "notificationList"
        visible: !centre.loading
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight + 32, height + 1)
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick

        readonly property real pullThreshold: 64
        property bool armed: false
        onContentYChanged: {
            if (dragging && contentY < -pullThreshold)
                armed = true
        }
        onDraggingChanged: {
            if (!dragging && armed) {
                armed = false
                centre.reload()
            }
        }

        Column {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 32, 720)
            spacing: 16

            NotificationReminderCard {
                objectName: "reminderCard"
                visible: centre.reminderAvailable
                width: parent.width
                screenState: centre
                onPickTime: picker.openAt(centre.reminderHour, centre.reminderMinute)
            }

            DsText {
                objectName: "emptyText"
                visible: centre.notifications.length === 0
                width: parent.width
                topPadding: 120
                horizontalAlignment: Text.AlignHCenter
                text: "暂无通知"
                size: 15
                color: Theme.textTertiary
            }

            Column {
                width: parent.width
                Repeater {
                    model: centre.notifications
                    delegate: FadeSlideIn {
                        id: entry
                        required property int index
                        required property notificationCard modelData
                        objectName: "notificationCard" + index
                        width: column.width
                        height: cardView.implicitHeight
                        delay: 35 * index
                        duration: 420
                        offset: Qt.point(0, 14)
                        NotificationCardView {
                            id: cardView
                            width: entry.width
                            card: entry.modelData
                            onTapped: centre.open(entry.index)
                        }
                    }
                }
            }
        }

        ScrollBar.vertical: ScrollBar {}
    }

    TimePicker {
        id: picker
        objectName: "reminderTimePicker"
        onPicked: (hour, minute) => centre.pickReminderTime(hour, minute)
    }
}
