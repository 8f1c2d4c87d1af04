pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Brenmoor.Focus
import Brenmoor.Core
import Brenmoor.Kit

// The timer tab: the countdown ring with its breathing rings at the left;
// the duration card, the course selector and start button (idle) or the
// pause/resume and stop buttons, and the tips at the right.
Flickable {
    id: tab

    required property FocusSessionController controller
    readonly property color primary: "#6B7FD7"
    readonly property color red: "#C75B5B"
    // The breath value: 0 to 1 over four seconds and back, for ever (at the
    // decorative clock's slow tick, while the tab is shown).
    readonly property real breath: breathing.sweep(breathing.time, 4000)

    contentWidth: width
    contentHeight: Math.max(height, content.implicitHeight + 48)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    DecorativeMotion {
        id: breathing
        objectName: "focusBreath"
        item: tab
        slow: true
    }

    RowLayout {
        id: content
        x: 24
        y: 24
        width: tab.width - 48
        height: Math.max(implicitHeight, tab.height - 48)
        spacing: 24

        // ---- timer display ----------------------------------------------------------
        Item {
            Layout.fillHeight: true
            Layout.preferredWidth: (content.width - content.spacing) * 5 / 11
            Layout.minimumHeight: 280

            Item {
                id: display
                objectName: "timerDisplay"
                anchors.centerIn: parent
                width: 260
                height: 260

                Repeater {
                    model: [{ d: 250, o: 0.4, s: 1.15 }, { d: 240, o: 0.7, s: 1.08 }, { d: 230, o: 1.0, s: 1.0 }]
                    Rectangle {
                        required property var modelData
                        objectName: "breathRing"
                        visible: tab.controller.running && !tab.controller.paused
                        anchors.centerIn: parent
                        width: modelData.d
                        height: modelData.d
                        radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: tab.primary
                        opacity: modelData.o * (0.06 + 0.1 * tab.breath)
                        scale: modelData.s * (0.85 + 0.15 * tab.breath)
                    }
                }

                Shape {
                    id: ring
                    anchors.centerIn: parent
                    width: 220
                    height: 220
                    antialiasing: true

                    ShapePath {
                        strokeColor: Theme.dark ? "#33FFFFFF" : "#E6E8EE"
                        strokeWidth: 6
                        fillColor: "transparent"
                        PathAngleArc { centerX: 110; centerY: 110; radiusX: 107; radiusY: 107; startAngle: 0; sweepAngle: 360 }
                    }
                    ShapePath {
                        strokeColor: tab.primary
                        strokeWidth: 6
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 110
                            centerY: 110
                            radiusX: 107
                            radiusY: 107
                            startAngle: -90
                            sweepAngle: 360 * tab.controller.progress
                        }
                    }
                }

                Column {
                    anchors.centerIn: parent
                    spacing: 6

                    Text {
                        objectName: "countdownText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tab.controller.countdownText
                        font.pixelSize: 44
                        font.weight: Font.Light
                        font.letterSpacing: -1
                        color: Theme.textPrimary
                    }
                    DsText {
                        objectName: "timerStatus"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: !tab.controller.running || tab.controller.paused
                        text: tab.controller.statusText
                        color: Theme.textSecondary
                    }
                    Text {
                        objectName: "breathCue"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: tab.controller.running && !tab.controller.paused
                        text: tab.controller.breathCue(tab.breath)
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: tab.primary
                        opacity: tab.controller.breathCueOpacity(tab.breath)
                    }
                }
            }
        }

        // ---- controls ---------------------------------------------------------------------
        ColumnLayout {
            Layout.preferredWidth: (content.width - content.spacing) * 6 / 11
            spacing: 16

            // Duration card.
            Rectangle {
                objectName: "durationCard"
                Layout.fillWidth: true
                implicitHeight: 88
                radius: 16
                color: Theme.cardColor

                Row {
                    anchors.centerIn: parent
                    spacing: 20

                    FocusRoundButton {
                        objectName: "durationMinus"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "remove"
                        iconColor: tab.controller.running ? Theme.textQuaternary : tab.primary
                        active: !tab.controller.running
                        onTap: tab.controller.adjustDuration(-5)
                    }
                    Rectangle {
                        objectName: "durationValue"
                        anchors.verticalCenter: parent.verticalCenter
                        width: valueRow.implicitWidth + 32
                        height: 56
                        radius: 14
                        color: Qt.rgba(0.42, 0.5, 0.84, 0.1)

                        Row {
                            id: valueRow
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                objectName: "durationMinutes"
                                anchors.baseline: unit.baseline
                                text: String(tab.controller.durationMinutes)
                                font.pixelSize: 32
                                font.weight: Font.Bold
                                        color: tab.primary
                            }
                            DsText {
                                id: unit
                                anchors.verticalCenter: parent.verticalCenter
                                text: "分钟"
                                color: tab.primary
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: tab.controller.running ? Qt.ArrowCursor : Qt.PointingHandCursor
                            onClicked: {
                                if (!tab.controller.running)
                                    picker.openAt(tab.controller.durationMinutes)
                            }
                        }
                    }
                    FocusRoundButton {
                        objectName: "durationPlus"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "add"
                        iconColor: tab.controller.running ? Theme.textQuaternary : tab.primary
                        active: !tab.controller.running
                        onTap: tab.controller.adjustDuration(5)
                    }
                }
            }

            // Course selector (idle, with courses).
            Rectangle {
                objectName: "courseSelector"
                visible: !tab.controller.running && tab.controller.courseNames.length > 0
                Layout.fillWidth: true
                implicitHeight: 64
                radius: 16
                color: Theme.cardColor

                DsText {
                    x: 18
                    anchors.verticalCenter: parent.verticalCenter
                    text: "选择课程"
                    color: Theme.textSecondary
                }
                // The drop-down: the chosen course, and the list on a tap.
                Rectangle {
                    id: courseField
                    objectName: "courseBox"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(parent.width - 120, 320)
                    height: 40
                    radius: 10
                    color: Theme.inputBg

                    DsText {
                        x: 12
                        width: parent.width - 44
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.controller.selectedCourseIndex >= 0
                              ? tab.controller.courseNames[tab.controller.selectedCourseIndex] : ""
                        elide: Text.ElideRight
                    }
                    DsIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: "expand_more"
                        size: 20
                        color: Theme.textSecondary
                    }
                    TapHandler {
                        onTapped: {
                            if (!tab.controller.running)
                                courseList.open()
                        }
                    }

                    Popup {
                        id: courseList
                        y: parent.height + 4
                        width: parent.width
                        padding: 4
                        background: Rectangle {
                            radius: 10
                            color: Theme.surfaceElevated
                            border.width: 1
                            border.color: Theme.dividerColor
                        }
                        Column {
                            Repeater {
                                model: tab.controller.courseNames
                                Rectangle {
                                    id: courseRow
                                    required property string modelData
                                    required property int index
                                    objectName: "courseOption_" + index
                                    width: courseField.width - 8
                                    height: 36
                                    radius: 8
                                    color: index === tab.controller.selectedCourseIndex
                                           ? Qt.rgba(0.42, 0.5, 0.84, 0.1) : "transparent"
                                    DsText {
                                        x: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: courseRow.modelData
                                    }
                                    TapHandler {
                                        onTapped: {
                                            tab.controller.selectCourseIndex(courseRow.index)
                                            courseList.close()
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Start (idle).
            Rectangle {
                objectName: "startButton"
                visible: !tab.controller.running
                Layout.fillWidth: true
                implicitHeight: 54
                radius: 27
                color: Qt.rgba(1, 1, 1, Theme.dark ? 0.12 : 0.7)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.9)

                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "play_arrow"; size: 22; color: "#5666C4" }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "开始专注"
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: "#5666C4"
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tab.controller.start()
                }
            }

            // Pause or resume, and stop (running or paused).
            Item {
                visible: tab.controller.running
                Layout.fillWidth: true
                implicitHeight: 50

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16

                    FocusControlButton {
                        objectName: tab.controller.paused ? "resumeButton" : "pauseButton"
                        label: tab.controller.paused ? "继续" : "暂停"
                        icon: tab.controller.paused ? "play_arrow" : "pause"
                        tone: tab.controller.paused ? tab.primary : tab.red
                        onTap: {
                            if (tab.controller.paused)
                                tab.controller.resume()
                            else
                                tab.controller.pause()
                        }
                    }
                    FocusControlButton {
                        objectName: "stopButton"
                        label: "结束"
                        icon: "stop"
                        tone: tab.red
                        onTap: tab.controller.stop()
                    }
                }
            }

            // Tips.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: tips.implicitHeight + 28
                radius: 14
                color: Qt.rgba(0.42, 0.5, 0.84, 0.05)

                Row {
                    id: tips
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10
                    DsIcon { name: "lightbulb"; size: 18; color: tab.red }
                    DsText {
                        width: parent.width - 28
                        text: "计时器在后台持续运行，退出应用后通知栏会显示倒计时。"
                        size: 13
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    FocusDurationPicker {
        id: picker
        onPicked: minutes => tab.controller.setDurationMinutes(minutes)
    }
}
