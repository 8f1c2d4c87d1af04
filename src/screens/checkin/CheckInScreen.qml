pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Checkin
import Brenmoor.Core
import Brenmoor.Kit

// "/check-in": the streak card, the check-in button with its celebration,
// the month calendar with make-up days, and the totals. Every rule is
// CheckInController's; this file draws.
Item {
    id: page

    readonly property CheckInController checkIn: ctl
    readonly property color indigo: "#6B7FD7"
    readonly property color green: "#3E9B63"
    readonly property color red: "#C75B5B"

    CheckInController {
        id: ctl
    }

    HaloBackground {
        anchors.fill: parent
    }

    // ---- title bar -------------------------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56

        Row {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Rectangle {
                objectName: "checkInBack"
                width: 36
                height: 36
                radius: 10
                color: backHover.hovered ? Theme.inputBg : "transparent"
                DsIcon { anchors.centerIn: parent; name: "arrow_back"; size: 20; color: Theme.textPrimary }
                HoverHandler { id: backHover }
                TapHandler { onTapped: ctl.goBack() }
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "每日打卡"
                size: 20
                font.weight: Font.DemiBold
            }
        }
    }

    DsSpinner {
        objectName: "checkInLoading"
        visible: ctl.loading
        running: visible
        anchors.centerIn: parent
    }

    Flickable {
        id: body
        objectName: "checkInBody"
        visible: !ctl.loading
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 640)
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: body.width
            spacing: 16

            // ---- streak card ----------------------------------------------------------
            Rectangle {
                width: parent.width
                height: 112
                radius: 18
                color: Qt.rgba(0.42, 0.5, 0.84, 0.1)

                Row {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "local_fire_department"; size: 40; color: page.green }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        DsText {
                            objectName: "streakLine"
                            text: "连续打卡 " + ctl.displayedStreak + " 天"
                            size: 22
                            font.weight: Font.Bold
                        }
                        DsText {
                            text: ctl.todayChecked ? "今日已打卡" : "今日未打卡"
                            color: ctl.todayChecked ? page.green : page.red
                        }
                        DsText {
                            objectName: "totalLine"
                            text: "累计打卡 " + ctl.displayedTotal + " 天"
                            color: Theme.textSecondary
                        }
                    }
                }
            }

            // ---- check-in button -----------------------------------------------------------
            Item {
                width: parent.width
                height: 200

                Item {
                    objectName: "confettiLayer"
                    visible: ctl.showConfetti
                    width: 200
                    height: 200
                    anchors.centerIn: button
                    Repeater {
                        model: ctl.confettiDots
                        Rectangle {
                            required property checkInConfettiDot modelData
                            x: modelData.x - width / 2
                            y: modelData.y - height / 2
                            width: modelData.size
                            height: modelData.size
                            radius: width / 2
                            color: modelData.color
                            opacity: modelData.opacity
                        }
                    }
                }

                DsShadow {
                    anchors.fill: button
                    anchors.margins: -extent
                    radius: 70
                    scale: button.scale
                    shadows: ctl.buttonShadows
                }

                Rectangle {
                    id: button
                    objectName: "checkInButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 20
                    width: 140
                    height: 140
                    radius: 70
                    color: "transparent"
                    scale: ctl.bounceScale

                    // A circle turned by 45° carries the gradient from the top-left
                    // to the bottom-right corner.
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        rotation: 45
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: ctl.buttonGreen ? "#3E9B63" : "#6B7FD7" }
                            GradientStop { position: 1; color: ctl.buttonGreen ? "#30D158" : Qt.rgba(0.42, 0.5, 0.84, 0.7) }
                        }
                    }

                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 40
                            height: 40
                            DsSpinner {
                                anchors.centerIn: parent
                                visible: ctl.checkingIn
                                running: visible
                                color: "white"
                            }
                            DsIcon {
                                anchors.centerIn: parent
                                visible: !ctl.checkingIn
                                name: ctl.buttonIcon
                                size: 40
                                color: "white"
                                Behavior on scale { NumberAnimation { duration: 300 } }
                            }
                        }
                        DsText {
                            objectName: "checkInLabel"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: ctl.buttonLabel
                            color: "white"
                            font.weight: Font.Bold
                            size: 16
                        }
                    }
                    TapHandler {
                        enabled: ctl.buttonEnabled
                        onTapped: ctl.checkIn()
                    }
                }

                DsText {
                    objectName: "confettiCaption"
                    visible: ctl.showConfetti
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10
                    text: "连续打卡 " + ctl.captionStreak + " 天!"
                    color: Theme.textSecondary
                    opacity: 1 - ctl.confettiValue
                }
            }

            // ---- calendar header ----------------------------------------------------------------
            Item {
                width: parent.width
                height: 44

                Rectangle {
                    objectName: "prevMonth"
                    width: 36
                    height: 36
                    radius: 10
                    anchors.verticalCenter: parent.verticalCenter
                    color: "transparent"
                    DsIcon { anchors.centerIn: parent; name: "chevron_left"; size: 24; color: Theme.textPrimary }
                    TapHandler { onTapped: ctl.prevMonth() }
                }
                DsText {
                    objectName: "monthTitle"
                    anchors.centerIn: parent
                    text: ctl.monthTitle
                    size: 17
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    objectName: "nextMonth"
                    width: 36
                    height: 36
                    radius: 10
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    color: "transparent"
                    DsIcon {
                        anchors.centerIn: parent
                        name: "chevron_right"
                        size: 24
                        color: ctl.canGoForward ? Theme.textPrimary : "#E0E0E0"
                    }
                    TapHandler {
                        enabled: ctl.canGoForward
                        onTapped: ctl.nextMonth()
                    }
                }
            }

            // ---- weekdays and grid ---------------------------------------------------------------
            Row {
                width: parent.width
                Repeater {
                    model: ["日", "一", "二", "三", "四", "五", "六"]
                    DsText {
                        required property string modelData
                        width: column.width / 7
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        color: Theme.textTertiary
                    }
                }
            }

            Grid {
                id: grid
                objectName: "calendarGrid"
                columns: 7
                width: parent.width
                readonly property real cell: width / 7

                Repeater {
                    model: ctl.days
                    Item {
                        id: cell
                        required property int day
                        required property bool checked
                        required property bool open
                        required property color fill
                        required property color borderColor
                        required property real borderWidth
                        required property color textColor
                        required property string icon
                        objectName: day > 0 ? "day_" + day : "blank"
                        width: grid.cell
                        height: grid.cell

                        Rectangle {
                            visible: cell.day > 0
                            anchors.fill: parent
                            anchors.margins: 2
                            radius: 8
                            color: cell.fill
                            border.color: cell.borderColor
                            border.width: cell.borderWidth

                            Column {
                                anchors.centerIn: parent
                                spacing: 1
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: String(cell.day)
                                    font.pixelSize: 14
                                    font.weight: cell.checked ? Font.DemiBold : Font.Normal
                                    color: cell.textColor
                                }
                                DsIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: cell.checked
                                    name: cell.icon
                                    size: 12
                                    color: cell.textColor
                                }
                            }
                            Rectangle {
                                objectName: "makeupBadge"
                                visible: cell.open
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 2
                                width: 16
                                height: 14
                                radius: 4
                                color: page.indigo
                                Text {
                                    anchors.centerIn: parent
                                    text: "补"
                                    font.pixelSize: 9
                                    color: "white"
                                }
                            }
                            TapHandler {
                                enabled: cell.open
                                onTapped: ctl.tapDay(cell.day)
                            }
                        }
                    }
                }
            }

            // ---- stats -------------------------------------------------------------------------
            Row {
                width: parent.width
                spacing: 12
                Repeater {
                    // The counts count up frame by frame: they are read in the
                    // card, so the two cards stay while they move.
                    model: [
                        { label: "累计打卡", tone: "#6B7FD7", icon: "calendar_month" },
                        { label: "连续打卡", tone: "#3E9B63", icon: "local_fire_department" }
                    ]
                    Rectangle {
                        id: stat
                        required property var modelData
                        required property int index
                        readonly property int value: index === 0 ? ctl.displayedTotal : ctl.displayedStreak
                        readonly property color tone: modelData.tone
                        width: (column.width - 12) / 2
                        height: 96
                        radius: 16
                        color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)
                        Column {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            DsIcon { name: stat.modelData.icon; size: 20; color: stat.tone }
                            Row {
                                spacing: 2
                                DsText {
                                    text: String(stat.value)
                                    size: 24
                                    font.weight: Font.Bold
                                    color: stat.tone
                                }
                                DsText {
                                    anchors.bottom: parent.bottom
                                    anchors.bottomMargin: 4
                                    text: "天"
                                    size: 12
                                    color: stat.tone
                                }
                            }
                            DsText { text: stat.modelData.label; size: 12; color: Theme.textSecondary }
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 52
                radius: 14
                color: Qt.rgba(0.78, 0.36, 0.36, 0.06)
                Row {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "redeem"; size: 20; color: page.red }
                    DsText { anchors.verticalCenter: parent.verticalCenter; text: "本月补签卡剩余"; color: Theme.textSecondary }
                }
                DsText {
                    objectName: "cardsText"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: ctl.cardsText
                    color: page.red
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
