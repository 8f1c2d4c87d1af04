import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// A buddy's page: identity, the remark and friend-since rows, and "删除好友";
// the ellipsis opens the manage sheet. The remark dialog is drawn here.
Item {
    id: page

    property double partnerId
    property var nickname: null
    property var avatarUrl: null
    property var uid: null

    objectName: "partnerProfileScreen"

    component SettingRow: Item {
        id: settingRow
        property string title
        property string value
        width: parent ? parent.width : 0
        height: 56
        DsText {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: settingRow.title
            size: 15
        }
        DsText {
            anchors.right: chevron.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, settingRow.width / 2)
            horizontalAlignment: Text.AlignRight
            text: settingRow.value
            size: 14
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textSecondary
        }
        DsIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            iconSet: "material"
            size: 18
            color: Theme.textQuaternary
        }
    }

    PartnerProfileScreenState {
        id: ps
        partnerId: page.partnerId
        nickname: page.nickname
        avatarUrl: page.avatarUrl
        uid: page.uid
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    Item {
        id: bar
        width: parent.width
        height: 56
        DsIcon {
            objectName: "profileBack"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            name: "chevron_left"
            iconSet: "material"
            size: 28
            color: Theme.textPrimary
            TapHandler { onTapped: ps.goBack() }
        }
        DsIcon {
            objectName: "profileMore"
            anchors.right: parent.right
            // The window buttons stay at the top right over pages outside
            // the shell.
            anchors.rightMargin: 156
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            name: "more_horiz"
            iconSet: "material"
            size: 24
            color: Theme.textPrimary
            TapHandler { onTapped: ps.showManageSheet() }
        }
    }

    DsSpinner {
        objectName: "profileSpinner"
        visible: ps.loading
        anchors.centerIn: parent
        size: 28
    }

    Flickable {
        id: scroller
        visible: !ps.loading
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: cards.height + 40
        clip: true

        Column {
            id: cards
            x: Math.max(16, (scroller.width - 640) / 2)
            y: 8
            width: scroller.width - 2 * x
            spacing: 16

            PartnerSoftCard {
                objectName: "identityCard"
                width: parent.width
                height: identity.height + 40

                GradientRingAvatar {
                    id: face
                    x: 20
                    y: 20
                    size: 64
                    nickname: ps.realNickname
                    avatarUrl: ps.avatar
                }
                Column {
                    id: identity
                    anchors.left: face.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    y: 20
                    spacing: 6
                    DsText {
                        objectName: "shownName"
                        width: parent.width
                        text: ps.displayName
                        size: 22
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DsText {
                        objectName: "nicknameLine"
                        visible: ps.showsNicknameLine
                        width: parent.width
                        text: "昵称：" + ps.realNickname
                        size: 13
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textSecondary
                    }
                    DsText {
                        text: ps.uidLine
                        size: 13
                        color: Theme.textSecondary
                    }
                    Rectangle {
                        objectName: "goalTag"
                        visible: ps.studyGoal !== ""
                        width: Math.min(parent.width, goalText.implicitWidth + 20)
                        height: goalText.implicitHeight + 8
                        radius: 8
                        color: Theme.withOpacity("#FF6B7FD7", 0.1)
                        DsText {
                            id: goalText
                            x: 10
                            width: parent.width - 20
                            anchors.verticalCenter: parent.verticalCenter
                            text: "学习目标：" + ps.studyGoal
                            size: 12
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: "#FF6B7FD7"
                        }
                    }
                }
            }

            PartnerSoftCard {
                objectName: "settingsCard"
                width: parent.width
                height: 2 * 56 + 1

                Column {
                    width: parent.width
                    SettingRow {
                        objectName: "remarkRow"
                        title: "设置备注和标签"
                        value: ps.remarkPreview
                        TapHandler { onTapped: ps.editRemark() }
                    }
                    Rectangle {
                        x: 20
                        width: parent.width - 20
                        height: 0.6
                        color: Theme.dividerColor
                    }
                    SettingRow {
                        objectName: "friendSinceRow"
                        title: "成为搭子时间"
                        value: ps.friendSinceText
                    }
                }
            }

            PartnerSoftCard {
                objectName: "deleteCard"
                width: parent.width
                height: 56
                DsText {
                    anchors.centerIn: parent
                    text: "删除好友"
                    size: 15
                    font.weight: Font.DemiBold
                    color: "#FFFA5151"
                }
                TapHandler { onTapped: ps.confirmDelete() }
            }
        }
    }

    // The remark dialog.
    Rectangle {
        id: dim
        objectName: "remarkDialog"
        visible: ps.remarkDialogOpen
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        z: 10
        onVisibleChanged: {
            if (visible) {
                remarkField.text = ps.remarkDraft
                remarkField.input.forceActiveFocus()
            }
        }
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(320, parent.width - 48)
            height: dialogColumn.height + 32
            radius: 16
            color: Theme.surfaceElevated

            Column {
                id: dialogColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 16
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "修改备注"
                    size: 17
                    font.weight: Font.DemiBold
                }
                PartnerField {
                    id: remarkField
                    objectName: "remarkInput"
                    width: parent.width
                    placeholder: "备注名（留空则恢复昵称）"
                    maximumLength: 20
                    onAccepted: ps.saveRemark(remarkField.text)
                }
                Row {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        objectName: "remarkCancel"
                        width: (parent.width - 12) / 2
                        height: 44
                        radius: 12
                        color: Theme.bgSecondary
                        DsText {
                            anchors.centerIn: parent
                            text: "取消"
                            size: 15
                            color: Theme.textSecondary
                        }
                        TapHandler { onTapped: ps.cancelRemark() }
                    }
                    Rectangle {
                        objectName: "remarkSave"
                        width: (parent.width - 12) / 2
                        height: 44
                        radius: 12
                        color: Theme.accentColor
                        DsText {
                            anchors.centerIn: parent
                            text: "保存"
                            size: 15
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        TapHandler { onTapped: ps.saveRemark(remarkField.text) }
                    }
                }
            }
        }
    }
}
