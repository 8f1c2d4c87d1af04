pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Profile
import Brenmoor.Core
import Brenmoor.Kit

// "/settings": personal information, notifications, appearance and the
// other links, in four sections under the bar; the profile edit dialog is
// drawn here.
Item {
    id: page

    readonly property SettingsScreenState screenState: settingsState

    SettingsScreenState {
        id: settingsState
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
        x: 16
        width: (parent ? parent.width : 0) - 32  // inset alike on both sides
        height: 0.6
        color: Theme.dividerColor
    }

    component EditRow: Item {
        id: editRow
        property string label
        property string value
        readonly property bool unset: value === "未设置"
        width: parent ? parent.width : 0
        height: 64
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: settingsState.openEdit(editRow.label)
        Column {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: editChevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            DsText {
                text: editRow.label
                size: 15
            }
            DsText {
                objectName: editRow.objectName + "Value"
                width: parent.width
                text: editRow.value
                size: 13
                elide: Text.ElideRight
                color: editRow.unset ? Theme.textQuaternary : Theme.textSecondary
            }
        }
        DsIcon {
            id: editChevron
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
            onTapped: settingsState.openEdit(editRow.label)
        }
    }

    component SwitchRow: Item {
        id: switchRow
        property string icon
        property string label
        property bool checked
        signal toggled(bool value)
        width: parent ? parent.width : 0
        height: 56
        DsIcon {
            id: switchIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: switchRow.icon
            size: 20
            color: settingsState.accent
        }
        DsText {
            anchors.left: switchIcon.right
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: switchRow.label
            size: 15
        }
        SettingsSwitch {
            objectName: switchRow.objectName + "Switch"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            checked: switchRow.checked
            checkedColor: settingsState.accent
            onToggled: value => switchRow.toggled(value)
        }
    }

    component NavRow: Item {
        id: navRow
        property string icon
        property string label
        signal activated()
        width: parent ? parent.width : 0
        height: 52
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: navRow.activated()
        DsIcon {
            id: navIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: navRow.icon
            size: 20
            color: Theme.textTertiary
        }
        DsText {
            anchors.left: navIcon.right
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: navRow.label
            size: 15
        }
        DsIcon {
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
            onTapped: navRow.activated()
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
                onActivated: settingsState.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "设置"
                size: 20
                font.weight: Font.DemiBold
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentHeight: column.implicitHeight + 8 + 32
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Math.max(20, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width - 40, 640)
            spacing: 20

            Section {
                title: "个人信息"
                EditRow {
                    objectName: "nicknameRow"
                    label: "昵称"
                    value: settingsState.nicknameText
                }
                Divider {}
                EditRow {
                    objectName: "studyGoalRow"
                    label: "学习目标"
                    value: settingsState.studyGoalText
                }
                Divider {}
                EditRow {
                    objectName: "dailyTimeRow"
                    label: "每日可用时间"
                    value: settingsState.dailyTimeText
                }
            }

            Section {
                title: "通知设置"
                SwitchRow {
                    objectName: "examReminder"
                    icon: "calendar_today"
                    label: "考试提醒"
                    checked: settingsState.examReminder
                    onToggled: value => settingsState.setExamReminder(value)
                }
                Divider {}
                SwitchRow {
                    objectName: "taskReminder"
                    icon: "check_circle_outline"
                    label: "任务提醒"
                    checked: settingsState.taskReminder
                    onToggled: value => settingsState.setTaskReminder(value)
                }
                Divider {}
                SwitchRow {
                    objectName: "dailySummary"
                    icon: "description"
                    label: "每日学习总结"
                    checked: settingsState.dailySummary
                    onToggled: value => settingsState.setDailySummary(value)
                }
            }

            Section {
                title: "外观"
                SwitchRow {
                    objectName: "darkMode"
                    icon: "dark_mode"
                    label: "深色模式"
                    checked: settingsState.darkMode
                    onToggled: value => settingsState.setDarkMode(value)
                }
                Divider {}
                Item {
                    id: backgroundRow
                    objectName: "backgroundRow"
                    width: parent.width
                    height: 64
                    Accessible.role: Accessible.Button
                    Accessible.name: "背景"
                    Accessible.onPressAction: settingsState.openBackgroundSheet()
                    DsIcon {
                        id: backgroundIcon
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: "wallpaper"
                        size: 20
                        color: settingsState.accent
                    }
                    Column {
                        anchors.left: backgroundIcon.right
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        DsText {
                            text: "背景"
                            size: 15
                        }
                        DsText {
                            objectName: "backgroundSubtitle"
                            text: settingsState.backgroundSubtitle
                            size: 13
                            color: Theme.textSecondary
                        }
                    }
                    DsIcon {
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
                        onTapped: settingsState.openBackgroundSheet()
                    }
                }
                Divider {}
                Column {
                    width: parent.width
                    topPadding: 14
                    bottomPadding: 16
                    spacing: 12
                    Row {
                        x: 16
                        spacing: 14
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "palette"
                            size: 20
                            color: settingsState.accent
                        }
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "主题颜色"
                            size: 15
                        }
                    }
                    Flow {
                        x: 16
                        width: parent.width - 32
                        spacing: 12
                        Repeater {
                            model: settingsState.swatches
                            delegate: Item {
                                id: swatch
                                required property themeSwatch modelData
                                required property int index
                                readonly property bool selected: settingsState.selectedSwatch === index
                                objectName: "swatch_" + index
                                width: 34
                                height: 34
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: modelData.name
                                Accessible.checked: selected
                                Accessible.onPressAction: settingsState.chooseSwatch(swatch.index)
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 34 + 10
                                    height: 34 + 10
                                    radius: width / 2
                                    color: Theme.withOpacity(swatch.modelData.color, 0.4)
                                    opacity: swatch.selected ? 0.6 : 0
                                    Behavior on opacity { NumberAnimation { duration: 200 } }
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: width / 2
                                    color: swatch.modelData.color
                                    border.width: swatch.selected ? 2.5 : 0.8
                                    border.color: swatch.selected ? Theme.textPrimary : Theme.hairline
                                    Behavior on border.width { NumberAnimation { duration: 200 } }
                                }
                                DsIcon {
                                    anchors.centerIn: parent
                                    name: "check"
                                    size: 16
                                    color: swatch.modelData.contrast
                                    opacity: swatch.selected ? 1 : 0
                                    Behavior on opacity { NumberAnimation { duration: 200 } }
                                }
                                HoverHandler {
                                    cursorShape: Qt.PointingHandCursor
                                }
                                TapHandler {
                                    onTapped: settingsState.chooseSwatch(swatch.index)
                                }
                            }
                        }
                    }
                }
                Divider {}
                Column {
                    width: parent.width
                    topPadding: 14
                    bottomPadding: 16
                    spacing: 12
                    Row {
                        x: 16
                        spacing: 14
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "text_fields"
                            size: 20
                            color: settingsState.accent
                        }
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "字体大小"
                            size: 15
                        }
                    }
                    Row {
                        id: fontRow
                        x: 16
                        width: parent.width - 32
                        spacing: 10
                        Repeater {
                            model: settingsState.fontSizes
                            delegate: Rectangle {
                                id: cell
                                required property fontSizeChoice modelData
                                readonly property bool selected: settingsState.fontSize === modelData.key
                                objectName: "fontSize_" + modelData.key
                                width: (fontRow.width - 20) / 3
                                height: 72
                                radius: 12
                                color: selected ? Theme.withOpacity(settingsState.accent, 0.12) : Theme.bgSecondary
                                border.width: selected ? 1.5 : 0
                                border.color: Theme.withOpacity(settingsState.accent, 0.4)
                                Behavior on color { ColorAnimation { duration: 200 } }
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: modelData.label
                                Accessible.checked: selected
                                Accessible.onPressAction: settingsState.chooseFontSize(cell.modelData.key)
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: "Aa"
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: cell.modelData.previewSize
                                        font.weight: Font.DemiBold
                                        color: cell.selected ? settingsState.accent : Theme.textSecondary
                                    }
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: cell.modelData.label
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 12
                                        font.weight: cell.selected ? Font.DemiBold : Font.Normal
                                        color: cell.selected ? settingsState.accent : Theme.textTertiary
                                    }
                                }
                                HoverHandler {
                                    cursorShape: cell.selected ? Qt.ArrowCursor : Qt.PointingHandCursor
                                }
                                TapHandler {
                                    onTapped: settingsState.chooseFontSize(cell.modelData.key)
                                }
                            }
                        }
                    }
                }
            }

            Section {
                title: "其他"
                NavRow {
                    objectName: "uiDemoRow"
                    icon: "brush"
                    label: "UI Demo 预览"
                    onActivated: settingsState.openUiDemo()
                }
                Divider {}
                NavRow {
                    objectName: "achievementsRow"
                    icon: "star_border"
                    label: "成就徽章"
                    onActivated: settingsState.openAchievements()
                }
                Divider {}
                NavRow {
                    objectName: "helpRow"
                    icon: "help_outline"
                    label: "帮助与反馈"
                    onActivated: settingsState.showHelp()
                }
                Divider {}
                NavRow {
                    objectName: "aboutRow"
                    icon: "info_outline"
                    label: "关于 Brenmoor"
                    onActivated: settingsState.openAbout()
                }
                Divider {}
                Item {
                    id: versionRow
                    objectName: "versionRow"
                    width: parent.width
                    height: 52
                    Accessible.role: Accessible.Button
                    Accessible.name: "版本"
                    Accessible.onPressAction: settingsState.checkVersion()
                    DsIcon {
                        id: versionIcon
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: "sell"
                        size: 20
                        color: Theme.textTertiary
                    }
                    DsText {
                        anchors.left: versionIcon.right
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: "版本"
                        size: 15
                    }
                    DsText {
                        objectName: "versionText"
                        visible: !settingsState.checkingVersion
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: settingsState.versionText
                        size: 14
                        color: Theme.textTertiary
                    }
                    DsSpinner {
                        objectName: "versionSpinner"
                        visible: settingsState.checkingVersion
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        size: 18
                    }
                    HoverHandler {
                        cursorShape: settingsState.checkingVersion ? Qt.ArrowCursor : Qt.PointingHandCursor
                    }
                    TapHandler {
                        enabled: !settingsState.checkingVersion
                        onTapped: settingsState.checkVersion()
                    }
                }
            }
        }
    }

    // The edit dialog of a profile row.
    Rectangle {
        id: dim
        objectName: "editDialog"
        visible: settingsState.editOpen
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        z: 10
        onVisibleChanged: {
            if (visible) {
                editInput.text = settingsState.editDraft
                editInput.forceActiveFocus()
            }
        }
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(320, parent.width - 48)
            height: dialogColumn.height + 32
            radius: 16
            color: Theme.surfaceElevated

            Column {
                id: dialogColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 16
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "修改" + settingsState.editLabel
                    size: 17
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    width: parent.width
                    height: 44
                    radius: 10
                    color: Theme.inputBg
                    border.width: 1
                    border.color: editInput.activeFocus ? settingsState.accent : Theme.dividerColor
                    DsText {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        visible: editInput.text.length === 0
                        text: "请输入" + settingsState.editLabel
                        size: 15
                        color: Theme.textQuaternary
                    }
                    TextInput {
                        id: editInput
                        objectName: "editInput"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        inputMethodHints: settingsState.editNumeric ? Qt.ImhDigitsOnly : Qt.ImhNone
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize(15, Theme.textScale)
                        color: Theme.textPrimary
                        selectionColor: Theme.withOpacity(settingsState.accent, 0.3)
                        selectByMouse: true
                        clip: true
                        onAccepted: settingsState.saveEdit(editInput.text)
                        Keys.onEscapePressed: settingsState.cancelEdit()
                    }
                }
                Row {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        objectName: "editCancel"
                        width: (parent.width - 12) / 2
                        height: 44
                        radius: 12
                        color: Theme.bgSecondary
                        DsText {
                            anchors.centerIn: parent
                            text: "取消"
                            size: 15
                            color: Theme.textSecondary
                        }
                        TapHandler { onTapped: settingsState.cancelEdit() }
                    }
                    Rectangle {
                        objectName: "editSave"
                        width: (parent.width - 12) / 2
                        height: 44
                        radius: 12
                        color: settingsState.accent
                        DsText {
                            anchors.centerIn: parent
                            text: "保存"
                            size: 15
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        TapHandler { onTapped: settingsState.saveEdit(editInput.text) }
                    }
                }
            }
        }
    }
}
