import QtQuick
import Qt5Compat.GraphicalEffects
import Brenmoor.Profile
import Brenmoor.Core
import Brenmoor.Kit

// "/profile/edit": the avatar, the basic information, the study settings
// and the account's phone, saved with "保存" in the top bar.
Item {
    id: page

    readonly property ProfileEditScreenState screenState: editState

    ProfileEditScreenState {
        id: editState
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    component Section: Column {
        id: section
        property string title
        default property alias rows: card.data
        width: parent ? parent.width : 0
        spacing: 8
        DsText {
            leftPadding: 4
            text: section.title
            size: 13
            font.weight: Font.Medium
            color: Theme.textTertiary
        }
        Rectangle {
            width: section.width
            height: card.implicitHeight
            radius: 16
            color: Theme.cardColor
            border.width: 0.8
            border.color: Theme.hairline
            Column {
                id: card
                width: parent.width
            }
        }
    }

    component Divider: Rectangle {
        x: 50
        width: (parent ? parent.width : 0) - 50 - 16  // ends where the fields' text does
        height: 0.6
        color: Theme.dividerColor
    }

    component InfoRow: Item {
        id: infoRow
        property string icon
        property string label
        property string value
        width: parent ? parent.width : 0
        height: 56
        DsIcon {
            id: infoIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: infoRow.icon
            size: 20
            color: Theme.textSecondary
        }
        DsText {
            anchors.left: infoIcon.right
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: infoRow.label
            size: 15
        }
        DsText {
            objectName: infoRow.objectName + "Value"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: infoRow.value
            size: 15
            color: Theme.textTertiary
        }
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
                onActivated: editState.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "编辑资料"
                size: 20
                font.weight: Font.DemiBold
            }
        }
        Item {
            id: saveButton
            objectName: "saveButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 36
            enabled: !editState.saving
            Accessible.role: Accessible.Button
            Accessible.name: "保存"
            Accessible.onPressAction: editState.save()
            DsText {
                anchors.centerIn: parent
                visible: !editState.saving
                text: "保存"
                size: 16
                font.weight: Font.Bold
                color: Theme.accentColor
            }
            DsSpinner {
                objectName: "saveSpinner"
                anchors.centerIn: parent
                visible: editState.saving
                size: 18
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: editState.save()
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "editScroll"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Math.max(20, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 40, 640)
            spacing: 20

            // Avatar
            Item {
                id: avatar
                objectName: "avatar"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                Accessible.role: Accessible.Button
                Accessible.name: "更换头像"
                Accessible.onPressAction: editState.pickAvatar()
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Theme.brandColors[0] }
                        GradientStop { position: 1; color: Theme.brandColors[1] }
                    }
                }
                DsIcon {
                    visible: !picture.loaded
                    anchors.centerIn: parent
                    name: "person"
                    size: 48
                    color: "white"
                }
                NetworkImage {
                    id: picture
                    objectName: "avatarImage"
                    anchors.fill: parent
                    url: editState.avatarUrl
                    resolve: true
                    // The picture changes on every upload; keeping it out of
                    // the shared cache also lets it go with the page.
                    cache: false
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(192, 192)
                    visible: false
                }
                Rectangle {
                    id: circle
                    anchors.fill: parent
                    radius: width / 2
                    visible: false
                }
                OpacityMask {
                    anchors.fill: parent
                    visible: picture.loaded
                    opacity: picture.opacity
                    source: picture
                    maskSource: circle
                }
                Rectangle {
                    objectName: "uploadVeil"
                    anchors.fill: parent
                    radius: width / 2
                    visible: editState.uploading
                    color: Qt.rgba(0, 0, 0, 0.4)
                    DsSpinner {
                        anchors.centerIn: parent
                        size: 24
                        color: "white"
                    }
                }
                Rectangle {
                    visible: !editState.uploading
                    x: parent.width - width + 2
                    y: parent.height - height + 2
                    width: 30
                    height: 30
                    radius: 15
                    color: Theme.accentColor
                    border.width: 2
                    border.color: Theme.bgSurface
                    DsIcon {
                        anchors.centerIn: parent
                        name: "photo_camera"
                        size: 16
                        color: "white"
                    }
                }
                HoverHandler {
                    cursorShape: editState.uploading ? Qt.ArrowCursor : Qt.PointingHandCursor
                }
                TapHandler {
                    enabled: !editState.uploading
                    onTapped: editState.pickAvatar()
                }
            }

            Section {
                title: "基本信息"
                ProfileEditField {
                    objectName: "nicknameField"
                    width: parent.width
                    label: "昵称"
                    hint: "输入昵称"
                    icon: "person_outline"
                    text: editState.nickname
                    onEdited: value => editState.nickname = value
                }
                Divider {}
                InfoRow {
                    objectName: "uidRow"
                    icon: "numbers"
                    label: "UID"
                    value: editState.uidText
                }
                Divider {}
                ProfileEditField {
                    objectName: "emailField"
                    width: parent.width
                    label: "邮箱"
                    hint: "输入邮箱"
                    icon: "mail_outline"
                    inputHints: Qt.ImhEmailCharactersOnly
                    text: editState.email
                    onEdited: value => editState.email = value
                }
            }

            Section {
                title: "学习设置"
                Item {
                    id: goalRow
                    objectName: "goalRow"
                    width: parent.width
                    height: Math.max(60, goalColumn.implicitHeight + 24)
                    Accessible.role: Accessible.Button
                    Accessible.name: "学习目标"
                    Accessible.onPressAction: editState.openGoalForm()
                    DsIcon {
                        id: goalIcon
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: "outlined_flag"
                        size: 20
                        color: Theme.textSecondary
                    }
                    Column {
                        id: goalColumn
                        anchors.left: goalIcon.right
                        anchors.leftMargin: 14
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        DsText {
                            text: "学习目标"
                            size: 11.5
                            color: Theme.textSecondary
                        }
                        DsText {
                            objectName: "goalValue"
                            width: parent.width
                            text: editState.goalText
                            size: 15
                            elide: Text.ElideRight
                            color: editState.goalMuted ? Theme.textTertiary : Theme.textPrimary
                        }
                        DsText {
                            objectName: "goalSubjects"
                            width: parent.width
                            visible: editState.subjectsText.length > 0
                            text: editState.subjectsText
                            size: 12
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.textTertiary
                        }
                    }
                    DsIcon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        size: 20
                        color: Theme.textQuaternary
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: editState.openGoalForm()
                    }
                }
                Divider {}
                ProfileEditField {
                    objectName: "dailyTimeField"
                    width: parent.width
                    label: "每日可用时间(分钟)"
                    hint: "例如：120"
                    icon: "timer"
                    inputHints: Qt.ImhDigitsOnly
                    text: editState.dailyTime
                    onEdited: value => editState.dailyTime = value
                }
            }

            Section {
                title: "账号信息"
                InfoRow {
                    objectName: "phoneRow"
                    icon: "phone_iphone"
                    label: "手机号"
                    value: editState.phoneText
                }
            }
        }
    }
}
