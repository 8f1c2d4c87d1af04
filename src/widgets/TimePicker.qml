pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core

// The kit's time picker: a modal panel with an hour and a minute wheel
// (Tumblers, 24 hours and 60 minutes), "取消" and "确定". open(hour, minute)
// shows it at that time; "确定" gives picked(hour, minute), "取消", Escape
// or a tap outside give cancelled().
Popup {
    id: picker

    property int hour: 8
    property int minute: 0

    signal picked(int hour, int minute)
    signal cancelled()

    function openAt(h: int, m: int): void {
        picker.hour = h
        picker.minute = m
        hours.currentIndex = h
        minutes.currentIndex = m
        picker.open()
    }
    function accept(): void {
        const h = hours.currentIndex
        const m = minutes.currentIndex
        picker.answered = true
        picker.close()
        picker.picked(h, m)
    }

    property bool answered: false

    modal: true
    focus: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: 280
    height: 300
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: picker.answered = false
    onClosed: {
        if (!picker.answered)
            picker.cancelled()
    }

    background: Rectangle {
        radius: 16
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor
    }

    Column {
        spacing: 12

        Text {
            text: "选择时间"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            height: 180

            Tumbler {
                id: hours
                objectName: "timePickerHours"
                width: 80
                height: parent.height
                model: 24
                visibleItemCount: 5
                delegate: Text {
                    required property int index
                    text: String(index).padStart(2, "0")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 20
                    color: Theme.textPrimary
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: ":"
                font.pixelSize: 22
                color: Theme.textPrimary
            }
            Tumbler {
                id: minutes
                objectName: "timePickerMinutes"
                width: 80
                height: parent.height
                model: 60
                visibleItemCount: 5
                delegate: Text {
                    required property int index
                    text: String(index).padStart(2, "0")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 20
                    color: Theme.textPrimary
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            PickerAction {
                objectName: "timePickerCancel"
                text: "取消"
                onClicked: picker.close()
            }
            PickerAction {
                objectName: "timePickerOk"
                text: "确定"
                accent: true
                onClicked: picker.accept()
            }
        }
    }
}
