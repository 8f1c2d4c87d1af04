import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Brenmoor.Focus
import Brenmoor.Core
import Brenmoor.Base

// "自定义时长": a panel from the bottom with a wheel of 1 to 180 minutes.
// "确定" gives picked(minutes); "取消" or closing it otherwise keeps the
// duration.
Popup {
    id: picker

    // The wheel's value while the panel is open.
    property int pending: 25
    signal picked(int minutes)

    function openAt(minutes: int): void {
        HapticFeedback.selectionClick()
        picker.pending = minutes
        wheel.currentIndex = minutes - 1
        picker.open()
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 400
    height: 300
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.surfaceElevated
        radius: 16
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
        Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
    }

    Item {
        anchors.fill: parent

        Item {
            id: header
            width: parent.width
            height: 52

            Text {
                objectName: "pickerCancel"
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "取消"
                font.pixelSize: 16
                color: Theme.textSecondary
                MouseArea { anchors.fill: parent; anchors.margins: -8; onClicked: picker.close() }
            }
            Text {
                anchors.centerIn: parent
                text: "自定义时长"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Text {
                objectName: "pickerConfirm"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "确定"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: "#6B7FD7"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: {
                        const minutes = picker.pending
                        picker.close()
                        picker.picked(minutes)
                    }
                }
            }
        }

        Tumbler {
            id: wheel
            objectName: "durationWheel"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            model: 180
            visibleItemCount: 5
            onCurrentIndexChanged: picker.pending = currentIndex + 1
            delegate: Text {
                required property int index
                text: (index + 1) + " 分钟"
                font.pixelSize: 18
                color: Theme.textPrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
            }
        }
    }
}
