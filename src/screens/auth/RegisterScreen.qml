import QtQuick
import Brenmoor.Auth
import Brenmoor.Core
import Brenmoor.Kit

// The registration page: phone, code with its countdown button, password
// twice and an optional nickname on a glass panel over the halo background.
Item {
    id: screen

    implicitWidth: 1280
    implicitHeight: 800

    RegisterScreenState {
        id: signup
    }

    HaloBackground {
        anchors.fill: parent
        backgroundUrl: signup.backgroundUrl
        variant: 1
    }

    AuthTopBar {
        id: bar
        width: parent.width
        title: "注册"
        onBack: signup.goBack()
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
            // 24 in from both sides, and no wider than a readable form.
            width: Math.min(scroller.width - 48, 480)

            Item { width: 1; height: 16 }

            GlassLite {
                width: column.width
                radius: 24
                padding: 18
                strength: 0.05

                Column {
                    width: parent.width
                    spacing: 16

                    AuthTextField {
                        objectName: "register-phone-field"
                        width: parent.width
                        label: "手机号"
                        icon: "phone_iphone"
                        text: signup.phone
                        onEdited: value => signup.phone = value
                    }

                    Row {
                        width: parent.width
                        spacing: 12

                        AuthTextField {
                            width: parent.width - 12 - codeButton.width
                            label: "验证码"
                            icon: "shield"
                            text: signup.code
                            onEdited: value => signup.code = value
                        }

                        Rectangle {
                            id: codeButton
                            objectName: "register-code-button"
                            width: Math.max(112, codeText.implicitWidth + 32)
                            height: 50
                            y: 3
                            radius: 12
                            color: "transparent"
                            border.width: 1
                            border.color: signup.codeButtonEnabled ? Theme.accentColor : Theme.dividerColor
                            DsText {
                                id: codeText
                                anchors.centerIn: parent
                                text: signup.codeButtonText
                                size: 14
                                font.weight: Font.Medium
                                color: signup.codeButtonEnabled ? Theme.accentColor : Theme.textTertiary
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: signup.codeButtonEnabled
                                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: signup.requestCode()
                            }
                        }
                    }

                    AuthTextField {
                        width: parent.width
                        label: "密码"
                        icon: "lock_outline"
                        obscure: signup.passwordHidden
                        toggleIcon: signup.passwordHidden ? "visibility_off" : "visibility"
                        text: signup.password
                        onEdited: value => signup.password = value
                        onToggled: signup.togglePasswordHidden()
                    }

                    AuthTextField {
                        width: parent.width
                        label: "确认密码"
                        icon: "lock"
                        obscure: true
                        text: signup.confirmation
                        onEdited: value => signup.confirmation = value
                    }

                    AuthTextField {
                        width: parent.width
                        label: "昵称"
                        icon: "person_outline"
                        text: signup.nickname
                        onEdited: value => signup.nickname = value
                        onSubmitted: signup.submit()
                    }

                    Item {
                        id: registerButton
                        objectName: "register-button"
                        width: parent.width
                        // 24 above the button: the column's 16 and 8 more.
                        height: 8 + 52

                        DsShadow {
                            anchors.fill: registerFill
                            anchors.margins: -extent
                            radius: registerFill.radius
                            shadows: AuthSurfaces.registerButtonShadows
                        }
                        Rectangle {
                            id: registerFill
                            y: 8
                            width: parent.width
                            height: 52
                            radius: 26
                            color: "#6B7FD7"
                        }
                        Text {
                            anchors.centerIn: registerFill
                            visible: !signup.loading
                            text: "注 册"
                            font.family: Theme.fontFamily
                            font.pixelSize: 17
                            font.weight: Font.Bold
                            font.letterSpacing: 4
                            color: "#FFFFFF"
                        }
                        DsSpinner {
                            anchors.centerIn: registerFill
                            visible: signup.loading
                            running: signup.loading
                            size: 20
                            color: "#FFFFFF"
                        }
                        MouseArea {
                            anchors.fill: registerFill
                            enabled: !signup.loading
                            cursorShape: Qt.PointingHandCursor
                            onClicked: signup.submit()
                        }
                    }
                }
            }

            Item { width: 1; height: 10 }

            Item {
                width: column.width
                height: 40
                DsText {
                    id: backLink
                    anchors.centerIn: parent
                    text: "已有账号？返回登录"
                    size: 14
                    color: Theme.accentColor
                }
                MouseArea {
                    anchors.centerIn: parent
                    width: backLink.width + 24
                    height: parent.height
                    cursorShape: Qt.PointingHandCursor
                    onClicked: signup.goBack()
                }
            }

            Item { width: 1; height: 18 }

            DsText {
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                text: "注册：已设置绕过短信验证，输入手机号+自定义密码，\n目前无需获取验证码，完成注册即可登陆"
                size: 11.5
                lineHeight: 1.6
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 48 }
        }
    }
}
