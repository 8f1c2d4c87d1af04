pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Settings
import Brenmoor.Core
import Brenmoor.Kit

// "/account/security": changing the password, signing out everywhere, the
// sign-in history and deleting the account; messages in a snack bar at the
// bottom of the page.
Item {
    id: page

    readonly property color indigo: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    AccountSecurityScreenState {
        id: security
        onPasswordPopupRequested: passwordPopup.open()
        onPasswordPopupCloseRequested: passwordPopup.close()
        onSnack: message => snackBar.show(message)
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
            Item {
                objectName: "backButton"
                width: 36
                height: 36
                Accessible.role: Accessible.Button
                Accessible.name: "返回"
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: backHover.hovered ? Theme.inputBg : "transparent"
                }
                DsIcon {
                    anchors.centerIn: parent
                    name: "arrow_back"
                    iconSet: "material"
                    size: 20
                }
                HoverHandler {
                    id: backHover
                }
                TapHandler {
                    onTapped: security.goBack()
                }
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "账号与安全"
                size: 20
                font.weight: Font.DemiBold
            }
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentHeight: column.implicitHeight + 48

        Column {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 32, 640)
            spacing: 16

            Rectangle {
                width: parent.width
                height: actions.implicitHeight + 8
                radius: 16
                color: Theme.cardColor
                border.width: 0.8
                border.color: Theme.hairline
                Column {
                    id: actions
                    y: 4
                    width: parent.width
                    AccountSecurityTile {
                        objectName: "changePasswordRow"
                        width: parent.width
                        icon: "lock_outline"
                        title: "修改密码"
                        subtitle: "定期更换更安全"
                        onTapped: security.showChangePassword()
                    }
                    Rectangle {
                        x: 52
                        width: parent.width - 52
                        height: 0.5
                        color: Theme.dividerColor
                    }
                    AccountSecurityTile {
                        objectName: "logoutAllRow"
                        width: parent.width
                        icon: "phone_iphone"
                        title: "退出所有设备"
                        subtitle: "让其它设备上的登录立即失效"
                        busy: security.loggingOutAll
                        onTapped: security.confirmLogoutAll()
                    }
                }
            }

            DsText {
                leftPadding: 4
                text: "登录记录"
                size: 15
                font.weight: Font.DemiBold
            }

            Rectangle {
                objectName: "recordsCard"
                width: parent.width
                height: Math.max(64, records.implicitHeight + 8)
                radius: 16
                color: Theme.cardColor
                border.width: 0.8
                border.color: Theme.hairline

                DsSpinner {
                    objectName: "recordsLoading"
                    anchors.centerIn: parent
                    visible: security.loadingRecords
                    running: visible
                    color: page.indigo
                }
                DsText {
                    objectName: "recordsEmpty"
                    anchors.centerIn: parent
                    visible: !security.loadingRecords && security.records.length === 0
                    text: "暂无登录记录"
                    size: 14
                    color: Theme.textTertiary
                }
                Column {
                    id: records
                    y: 4
                    width: parent.width
                    visible: !security.loadingRecords
                    Repeater {
                        model: security.records
                        delegate: Item {
                            id: recordRow
                            required property int index
                            required property loginRecordRow modelData
                            objectName: "recordRow" + index
                            width: records.width
                            height: 60
                            Rectangle {
                                visible: recordRow.index > 0
                                x: 52
                                width: parent.width - 52
                                height: 0.5
                                color: Theme.dividerColor
                            }
                            DsIcon {
                                id: laptop
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                name: "laptop_mac"
                                iconSet: "material"
                                size: 22
                                color: Theme.textSecondary
                            }
                            Column {
                                anchors.left: laptop.right
                                anchors.leftMargin: 14
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 3
                                Row {
                                    spacing: 8
                                    DsText {
                                        objectName: "recordDevice"
                                        text: recordRow.modelData.device
                                        size: 15
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                    }
                                    Rectangle {
                                        objectName: "currentBadge"
                                        visible: recordRow.modelData.current
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: badgeText.implicitWidth + 10
                                        height: badgeText.implicitHeight + 4
                                        radius: 4
                                        color: Qt.rgba(0x3E / 255, 0x9B / 255, 0x63 / 255, 31 / 255)
                                        DsText {
                                            id: badgeText
                                            anchors.centerIn: parent
                                            text: "当前"
                                            size: 10
                                            color: "#3E9B63"
                                        }
                                    }
                                }
                                DsText {
                                    objectName: "recordDetail"
                                    text: recordRow.modelData.detail
                                    size: 12
                                    color: Theme.isDark ? "#918A90" : "#8E8E93"
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "deleteAccountButton"
                width: parent.width
                height: 50
                radius: 12
                color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.08)
                border.width: 0.5
                border.color: Qt.rgba(0xC7 / 255, 0x5B / 255, 0x5B / 255, 0.30)
                Accessible.role: Accessible.Button
                Accessible.name: "注销账号"
                DsText {
                    anchors.centerIn: parent
                    text: "注销账号"
                    size: 15
                    font.weight: Font.DemiBold
                    color: page.danger
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: security.confirmDeleteAccount()
                }
            }

            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "注销后账号将无法登录，学习数据不再展示。"
                size: 12
                color: Theme.textQuaternary
            }
        }
    }

    Popup {
        id: passwordPopup
        objectName: "passwordPopup"
        parent: page
        modal: true
        focus: true
        width: Math.min(page.width, 520)
        // 0: in place at the bottom; 1: just below the page. The enter
        // transition slides the drawn parts by this rather than moving the
        // popup itself: a popup placed even partly outside the window is cut
        // to fit it. For the same reason its place follows its implicit
        // height, never the height it was cut to.
        property real lowered: 0
        x: (page.width - width) / 2
        y: page.height - implicitHeight
        padding: 20
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: oldField.focusInput()
        // The typed passwords go with the popup.
        onClosed: {
            oldField.clear()
            newField.clear()
            confirmField.clear()
        }
        enter: Transition {
            NumberAnimation {
                property: "lowered"
                from: 1
                to: 0
                duration: 220
                easing: Motion.pageEnter
            }
        }
        background: Item {
            transform: Translate {
                y: passwordPopup.lowered * passwordPopup.implicitHeight
            }
            Rectangle {
                anchors.fill: parent
                anchors.bottomMargin: -22
                radius: 22
                color: Theme.surfaceElevated
            }
        }

        Column {
            width: parent.width
            spacing: 12
            transform: Translate {
                y: passwordPopup.lowered * passwordPopup.implicitHeight
            }
            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "修改密码"
                size: 17
                font.weight: Font.DemiBold
            }
            AccountSecurityField {
                id: oldField
                objectName: "oldPasswordField"
                width: parent.width
                placeholder: "原密码"
            }
            AccountSecurityField {
                id: newField
                objectName: "newPasswordField"
                width: parent.width
                placeholder: "新密码（至少 6 位）"
            }
            AccountSecurityField {
                id: confirmField
                objectName: "confirmPasswordField"
                width: parent.width
                placeholder: "确认新密码"
            }
            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    objectName: "cancelPasswordButton"
                    width: (parent.width - 12) / 2
                    height: 46
                    radius: 12
                    color: Theme.inputBg
                    DsText {
                        anchors.centerIn: parent
                        text: "取消"
                        size: 15
                    }
                    TapHandler {
                        onTapped: passwordPopup.close()
                    }
                }
                Rectangle {
                    objectName: "confirmPasswordButton"
                    width: (parent.width - 12) / 2
                    height: 46
                    radius: 12
                    color: page.indigo
                    opacity: security.changingPassword ? 0.6 : 1
                    DsText {
                        anchors.centerIn: parent
                        text: "确认"
                        size: 15
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    TapHandler {
                        onTapped: security.changePassword(oldField.text, newField.text, confirmField.text)
                    }
                }
            }
        }
    }

    // Above the password popup when it is open, so its messages are seen.
    Popup {
        id: snackBar
        objectName: "snackBar"
        property string message
        function show(text: string): void {
            snackBar.message = text
            snackBar.open()
            snackLife.restart()
        }
        parent: page
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        padding: 12
        leftPadding: 20
        rightPadding: 20
        x: (page.width - width) / 2
        y: passwordPopup.visible ? passwordPopup.y - implicitHeight - 12 : page.height - implicitHeight - 24
        background: Rectangle {
            radius: 10
            color: Theme.isDark ? "#3A3A3C" : "#323232"
        }
        contentItem: DsText {
            objectName: "snackText"
            width: Math.min(implicitWidth, page.width - 72)
            text: snackBar.message
            size: 14
            color: "white"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        // How long a message stays.
        PauseAnimation {
            id: snackLife
            duration: 4000
            onFinished: snackBar.close()
        }
    }
}
