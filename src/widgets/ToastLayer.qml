pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Kit

// Where toasts of this page or window appear: stacked in the top-right
// corner, newest uppermost, never taking input.
ToastOverlay {
    id: toastLayer

    anchors.fill: parent
    z: 900

    Repeater {
        model: toastLayer.toasts

        Rectangle {
            id: toast

            required property string message
            required property color backgroundColor
            required property color borderColor
            required property color dotColor
            required property color textColor

            x: toastLayer.width - 12 - width
            y: 46
            width: Math.min(360, row.implicitWidth + 24)
            height: Math.max(36, messageText.height + 16)
            radius: 10
            color: backgroundColor
            border.width: 0.8
            border.color: toast.borderColor

            Row {
                id: row
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: toast.dotColor
                }
                DsText {
                    id: messageText
                    width: Math.min(implicitWidth, 360 - 24 - 6 - 8)
                    text: toast.message
                    size: 12
                    font.weight: Font.Medium
                    lineHeightMode: Text.FixedHeight
                    lineHeight: messageText.pixelSize * 17 / 12
                    color: toast.textColor
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
}
