import QtQuick
import QtQuick.Shapes
import Brenmoor.Auth
import Brenmoor.Core
import Brenmoor.Kit

// The password reset with an administrator's one-time code. The router
// hands in `code` from the address.
Item {
    id: screen

    property string code

    implicitWidth: 1280
    implicitHeight: 800

    PasswordResetScreenState {
        id: resetForm
    }

    Component.onCompleted: {
        resetForm.open(screen.code)
        if (resetForm.focusCodeField)
            codeField.focusInput()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    AuthTopBar {
        id: bar
        width: parent.width
        title: "重置密码"
        onBack: resetForm.backToLogin()
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height + 48
        clip: true

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 24
            width: Math.min(scroller.width - 48, 440)

            Item { width: 1; height: 18 }

            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "lock_reset"
                size: 46
                color: Theme.accentColor
            }

            Item { width: 1; height: 18 }

            DsText {
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                text: "使用一次性重置码"
                size: 34
                font.weight: Font.Bold
                font.letterSpacing: 0.37
                lineHeight: 1.2
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 10 }

            DsText {
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                text: "重置码由管理员生成，15 分钟内有效且只能使用一次。完成后，原设备上的登录状态将失效。"
                size: 14
                lineHeight: 1.5
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 28 }

            AuthTextField {
                id: codeField
                objectName: "reset-code-field"
                width: column.width
                label: "一次性重置码"
                icon: "pin"
                text: resetForm.code
                errorText: resetForm.codeError
                onEdited: value => resetForm.code = value
            }

            Item { width: 1; height: 16 }

            AuthTextField {
                objectName: "new-password-field"
                width: column.width
                label: "新密码（8-72位）"
                icon: "lock_outline"
                obscure: resetForm.passwordsHidden
                toggleIcon: resetForm.passwordsHidden ? "visibility" : "visibility_off"
                maximumLength: resetForm.maxPasswordLength
                showCounter: true
                text: resetForm.newPassword
                errorText: resetForm.newPasswordError
                onEdited: value => resetForm.newPassword = value
                onToggled: resetForm.togglePasswordsHidden()
            }

            Item { width: 1; height: 4 }

            AuthTextField {
                objectName: "confirm-password-field"
                width: column.width
                label: "确认新密码"
                icon: "gpp_good"
                obscure: resetForm.passwordsHidden
                text: resetForm.confirmation
                errorText: resetForm.confirmationError
                onEdited: value => resetForm.confirmation = value
                onSubmitted: resetForm.submit()
            }

            Item { width: 1; height: 28 }

            Rectangle {
                objectName: "confirm-reset-button"
                width: column.width
                height: 50
                radius: 25
                color: resetForm.loading ? Theme.withOpacity(Theme.accentColor, 0.5) : Theme.accentColor

                DsText {
                    anchors.centerIn: parent
                    visible: !resetForm.loading
                    text: "确认重置"
                    size: 16
                    font.weight: Font.DemiBold
                    color: "#FFFFFF"
                }

                // A 20 × 20 ring of stroke 2 while the request runs.
                Shape {
                    id: ring
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: resetForm.loading
                    rotation: 360 * ringTurn.phase
                    DecorativeMotion {
                        id: ringTurn
                        item: ring
                        period: 1000
                    }
                    ShapePath {
                        strokeColor: "#FFFFFF"
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 10
                            centerY: 10
                            radiusX: 9
                            radiusY: 9
                            startAngle: 0
                            sweepAngle: 270
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    enabled: !resetForm.loading
                    cursorShape: Qt.PointingHandCursor
                    onClicked: resetForm.submit()
                }
            }
        }
    }
}
