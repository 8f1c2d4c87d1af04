import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// The password-reset dialog: the administrator's password (focused) and the
// reason for the audit. "生成重置码" acts only with a password and a reason
// that is not blank; its texts are cleared whenever the dialog closes.
Popup {
    id: dialog

    required property AdminDashboardState dashboard
    property bool submitted: false

    objectName: "resetDialog"
    modal: true
    focus: true
    width: 440
    x: parent ? (parent.width - width) / 2 : 0
    // The implicit height: a popup reaching past the window is cut to fit it.
    y: parent ? (parent.height - implicitHeight) / 2 : 0
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: {
        dialog.submitted = false
        password.clear()
        reason.text = "用户申请找回账号"
    }
    onOpened: password.forceActiveFocus()
    onClosed: {
        password.clear()
        reason.clear()
        if (!dialog.submitted)
            dialog.dashboard.cancelReset()
    }

    function submit(): void {
        if (!dialog.dashboard.canCreateResetCode(password.text, reason.text)) {
            // Back to the field still wanting an entry.
            if (password.text.length === 0)
                password.forceActiveFocus()
            else
                reason.forceActiveFocus()
            return
        }
        const pw = password.text
        const why = reason.text
        dialog.submitted = true
        dialog.close()
        dialog.dashboard.createResetCode(pw, why)
    }

    background: Rectangle {
        radius: 16
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor
    }

    Column {
        width: parent.width
        spacing: 14
        DsText {
            objectName: "resetTitle"
            width: parent.width
            text: dialog.dashboard.resetTitle
            size: 17
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        DsText {
            width: parent.width
            text: "不会显示原密码。验证管理员身份后，将生成15分钟内有效的一次性重置码。"
            size: 13
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        DsText {
            text: "管理员密码"
            size: 12
            color: Theme.textSecondary
        }
        TextField {
            id: password
            objectName: "admin-password-field"
            width: parent.width
            echoMode: TextInput.Password
            passwordCharacter: "•"
            color: Theme.textPrimary
            background: Rectangle {
                radius: 10
                color: Theme.inputBg
                border.width: password.activeFocus ? 1.5 : 1
                border.color: password.activeFocus ? "#6B7FD7" : Theme.dividerColor
            }
            onAccepted: dialog.submit()
        }
        DsText {
            text: "操作原因（写入审计）"
            size: 12
            color: Theme.textSecondary
        }
        TextField {
            id: reason
            objectName: "reset-reason-field"
            width: parent.width
            maximumLength: 200
            color: Theme.textPrimary
            background: Rectangle {
                radius: 10
                color: Theme.inputBg
                border.width: reason.activeFocus ? 1.5 : 1
                border.color: reason.activeFocus ? "#6B7FD7" : Theme.dividerColor
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            Button {
                objectName: "resetCancelButton"
                text: "取消"
                flat: true
                onClicked: dialog.close()
            }
            Button {
                id: create
                objectName: "create-reset-code-button"
                text: "生成重置码"
                readonly property bool ready: dialog.dashboard.canCreateResetCode(password.text, reason.text)
                opacity: ready ? 1 : 0.5
                contentItem: DsText {
                    text: create.text
                    size: 14
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 110
                    implicitHeight: 38
                    radius: 10
                    color: "#6B7FD7"
                }
                onClicked: dialog.submit()
            }
        }
    }
}
