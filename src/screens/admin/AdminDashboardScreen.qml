pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// "/admin": the administrator's four tabs (overview, users, activity, token
// ranking), or for anyone else the refusal page. The reset dialog and the
// one-time code dialog belong to the users tab.
Item {
    id: page

    readonly property color indigo: "#6B7FD7"

    AdminDashboardState {
        id: admin
        onResetDialogRequested: resetDialog.open()
        onCodeDialogRequested: codeDialog.open()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    // --- The refusal page ----------------------------------------------------
    Item {
        objectName: "refusalPage"
        anchors.fill: parent
        visible: !admin.isAdmin

        DsText {
            x: 16
            y: 14
            text: "管理后台"
            size: 20
            font.weight: Font.DemiBold
        }
        Column {
            anchors.centerIn: parent
            spacing: 14
            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "remove_moderator"
                iconSet: "material"
                size: 64
                color: Theme.textTertiary
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "无权执行此操作"
                size: 18
                font.weight: Font.DemiBold
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "仅管理员可以访问此页面。"
                size: 14
                color: Theme.textSecondary
            }
            Rectangle {
                objectName: "refusalHomeButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 132
                height: 42
                radius: 21
                color: page.indigo
                Accessible.role: Accessible.Button
                Accessible.name: "返回首页"
                DsText {
                    anchors.centerIn: parent
                    text: "返回首页"
                    size: 15
                    color: "white"
                }
                TapHandler {
                    onTapped: admin.goBack()
                }
            }
        }
    }

    // --- The dashboard -------------------------------------------------------
    Item {
        objectName: "dashboard"
        anchors.fill: parent
        visible: admin.isAdmin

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
                AdminBarButton {
                    objectName: "backButton"
                    icon: "arrow_back"
                    tip: "返回主页"
                    onActivated: admin.goBack()
                }
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "admin_panel_settings"
                    iconSet: "material"
                    size: 22
                    color: page.indigo
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "管理后台"
                    size: 20
                    font.weight: Font.DemiBold
                }
            }
            AdminBarButton {
                objectName: "logoutButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "logout"
                tip: "退出登录"
                onActivated: admin.logout()
            }
        }

        TabBar {
            id: tabs
            objectName: "adminTabs"
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            currentIndex: swipe.currentIndex
            background: Rectangle {
                color: "transparent"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 0.5
                    color: Theme.dividerColor
                }
            }
            Repeater {
                model: [["概览", "dashboard"], ["用户", "people"], ["活跃度", "bar_chart"], ["API用量", "cloud"]]
                delegate: TabButton {
                    id: tabButton
                    required property int index
                    required property var modelData
                    objectName: "adminTab" + index
                    // Icon and title centred in the tab.
                    contentItem: Item {
                        implicitHeight: 22
                        Row {
                            anchors.centerIn: parent
                            spacing: 6
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: tabButton.modelData[1]
                                iconSet: "material"
                                size: 18
                                color: tabButton.checked ? page.indigo : Theme.textSecondary
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: tabButton.modelData[0]
                                size: 14
                                font.weight: tabButton.checked ? Font.DemiBold : Font.Normal
                                color: tabButton.checked ? page.indigo : Theme.textSecondary
                            }
                        }
                    }
                    background: Rectangle {
                        color: "transparent"
                        Rectangle {
                            visible: tabButton.checked
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 2
                            color: page.indigo
                        }
                    }
                    onClicked: swipe.currentIndex = index
                }
            }
        }

        SwipeView {
            id: swipe
            objectName: "adminPages"
            anchors.top: tabs.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true

            AdminTabPage {
                objectName: "overviewTab"
                loading: admin.loadingOverview
                empty: !admin.hasOverview
                emptyText: "加载失败"
                header: "数据概览"
                onRefresh: admin.reloadOverview()

                // Two cards a row; the last one alone across the width.
                Flow {
                    id: overviewFlow
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: admin.overviewCards
                        delegate: AdminStatCardView {
                            required property int index
                            required property adminStatCard modelData
                            objectName: "statCard" + index
                            stat: modelData
                            width: modelData.wide ? overviewFlow.width : (overviewFlow.width - 12) / 2
                        }
                    }
                }
            }

            Item {
                objectName: "usersTab"
                DsSpinner {
                    objectName: "tabLoading"
                    anchors.centerIn: parent
                    visible: admin.loadingUsers
                    running: visible
                    color: page.indigo
                    size: 26
                }
                DsText {
                    objectName: "tabEmpty"
                    anchors.centerIn: parent
                    visible: !admin.loadingUsers && !admin.hasUsers
                    text: "暂无用户数据"
                    size: 15
                    color: Theme.textTertiary
                }
                ListView {
                    id: userList
                    objectName: "userList"
                    anchors.fill: parent
                    anchors.topMargin: 16
                    visible: !admin.loadingUsers && admin.hasUsers
                    clip: true
                    spacing: 12
                    model: admin.users
                    reuseItems: true
                    boundsBehavior: Flickable.DragOverBounds
                    property bool armed: false
                    onContentYChanged: {
                        if (dragging && contentY < originY - 64)
                            armed = true
                    }
                    onDraggingChanged: {
                        if (!dragging && armed) {
                            armed = false
                            admin.reloadUsers()
                        }
                    }
                    delegate: AdminUserCard {
                        objectName: "userCard" + index
                        x: Math.max(16, (userList.width - width) / 2)
                        width: Math.min(userList.width - 32, 880)
                        onResetRequested: row => admin.resetUserPassword(row)
                        onDeleteRequested: row => admin.deleteUser(row)
                    }
                    ScrollBar.vertical: ScrollBar {}
                }
            }

            AdminTabPage {
                objectName: "activityTab"
                loading: admin.loadingActivity
                empty: admin.activity.length === 0
                emptyText: "暂无活跃度数据"
                header: "近7天活跃度"
                onRefresh: admin.reloadActivity()
                Repeater {
                    model: admin.activity
                    delegate: AdminActivityCard {
                        required property int index
                        required property adminActivityRow modelData
                        objectName: "activityCard" + index
                        day: modelData
                        width: parent ? parent.width : 0
                    }
                }
            }

            AdminTabPage {
                objectName: "apiUsageTab"
                loading: admin.loadingApiUsage
                empty: admin.apiUsage.length === 0
                emptyText: "暂无API用量数据"
                header: "近7天Token用量排行"
                onRefresh: admin.reloadApiUsage()
                Repeater {
                    model: admin.apiUsage
                    delegate: AdminRankCard {
                        required property int index
                        required property adminRankRow modelData
                        objectName: "rankCard" + index
                        entry: modelData
                        width: parent ? parent.width : 0
                    }
                }
            }
        }
    }

    AdminResetDialog {
        id: resetDialog
        dashboard: admin
    }

    AdminCodeDialog {
        id: codeDialog
        dashboard: admin
    }
}
