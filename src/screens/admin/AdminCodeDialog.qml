import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// The one-time code, shown once: a tap outside does not close it; "复制"
// copies it and leaves it open; "我已安全保存" closes it and the code is
// forgotten.
Popup {
    id: dialog

    required property AdminDashboardState dashboard

    objectName: "codeDialog"
    modal: true
    focus: true
    width: 440
    x: parent ? (parent.width - width) / 2 : 0
    // The implicit height: a popup reaching past the window is cut to fit it.
    y: parent ? (parent.height - implicitHeight) / 2 : 0
    padding: 22
    closePolicy: Popup.NoAutoClose
    onClosed: dialog.dashboard.closeResetCode()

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
            text: "一次性重置码已生成"
            size: 17
            font.weight: Font.DemiBold
        }
        DsText {
            width: parent.width
            text: "请通过安全渠道交给用户。重置码只展示这一次，关闭后无法再次查看。"
            size: 13
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        Rectangle {
            width: parent.width
            height: code.implicitHeight + 24
            radius: 10
            color: Theme.inputBg
            TextEdit {
                id: code
                objectName: "one-time-reset-code"
                anchors.centerIn: parent
                width: parent.width - 24
                horizontalAlignment: TextEdit.AlignHCenter
                readOnly: true
                selectByMouse: true
                text: dialog.dashboard.resetCode
                textFormat: TextEdit.PlainText
                font.pixelSize: 22
                font.bold: true
                font.letterSpacing: 2
                color: Theme.textPrimary
                wrapMode: TextEdit.WrapAnywhere
            }
        }
        DsText {
            objectName: "codeExpiry"
            text: "有效期至：" + dialog.dashboard.resetExpiresAt
            size: 12
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            Button {
                objectName: "copyResetCodeButton"
                text: "复制"
                flat: true
                contentItem: Row {
                    spacing: 4
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "content_copy"
                        iconSet: "material"
                        size: 16
                        color: "#6B7FD7"
                    }
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "复制"
                        size: 14
                        color: "#6B7FD7"
                    }
                }
                onClicked: dialog.dashboard.copyResetCode()
            }
            Button {
                id: saved
                objectName: "savedResetCodeButton"
                text: "我已安全保存"
                contentItem: DsText {
                    text: saved.text
                    size: 14
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 120
                    implicitHeight: 38
                    radius: 10
                    color: "#6B7FD7"
                }
                onClicked: dialog.close()
            }
        }
    }
}
