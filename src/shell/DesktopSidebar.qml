pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit
import Brenmoor.Base

// The shell's fixed left column: the product's header, the four main
// destinations (the community's with its unread badge), this week's study
// hours, the 发布 button and the user's footer. It reports every action
// through its signals.
Item {
    id: sidebar

    // 0 首页, 1 澄区, 2 阿澄, 3 数据; -1 highlights none.
    property int selectedIndex: 0
    readonly property bool dark: Theme.dark
    // What lies behind the column, for its frosted glass.
    property Item backdrop: null

    signal navigate(string path)
    signal compose()
    signal toggleDrawer()

    DesktopSidebarState {
        id: sideState
    }

    component DesktopSideItem: Rectangle {
        id: item

        property string icon
        property string activeIcon
        property string label
        property bool selected: false
        property int badge: 0
        signal tap()

        readonly property color ink: selected ? Theme.accentColor : (sidebar.dark ? "#AEAEB2" : "#8A8A8E")

        width: parent ? parent.width : 0
        height: 40
        radius: 13
        color: selected ? Theme.withOpacity(Theme.accentColor, 0.15)
                        : hover.hovered ? (sidebar.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05))
                                        : "transparent"
        border.width: 0.8
        border.color: selected ? Theme.withOpacity(Theme.accentColor, 0.28) : "transparent"
        Behavior on color { ColorAnimation { duration: 160 } }
        Behavior on border.color { ColorAnimation { duration: 160 } }

        Accessible.role: Accessible.Button
        Accessible.name: label

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 0
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: item.selected ? item.activeIcon : item.icon
                size: 17
                color: item.ink
            }
            Item { width: 11; height: 1 }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: item.label
                size: 13
                font.weight: item.selected ? Font.DemiBold : Font.Medium
                color: item.ink
            }
            Item { width: item.badge > 0 ? 6 : 0; height: 1 }
            UnreadDot {
                objectName: item.label + "Badge"
                anchors.verticalCenter: parent.verticalCenter
                visible: item.badge > 0
                count: item.badge
            }
        }

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: {
                HapticFeedback.selectionClick()
                item.tap()
            }
        }
    }

    component DesktopAvatar: Item {
        id: avatar

        property string source
        property string initial

        width: 32
        height: 32

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "#5666C4"
            visible: picture.status !== Image.Ready
            Text {
                anchors.centerIn: parent
                text: avatar.initial
                font.pixelSize: 13
                font.weight: Font.Bold
                color: "white"
                textFormat: Text.PlainText
            }
        }
        // Through the app's disk-cached loader; the address is already
        // absolute. Cut to a circle as it is drawn.
        NetworkImage {
            id: picture
            anchors.fill: parent
            url: avatar.source
            fadeMs: 0
            visible: picture.status === Image.Ready
            layer.enabled: visible
            layer.effect: ShaderEffect {
                property var origin: Qt.point(0, 0)
                property var span: Qt.size(1, 1)
                property var extent: Qt.size(width, height)
                property real topRadius: 16
                property real bottomRadius: 16
                fragmentShader: "qrc:/Brenmoor/shaders/rounded_clip.frag.qsb"
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: 1.2
            border.color: sidebar.dark ? Qt.rgba(1, 1, 1, 0.2) : "#CCFFFFFF"
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    // The glass column, blurring `backdrop` (the page background).
    FrostedGlass {
        anchors.fill: parent
        backdrop: sidebar.backdrop
        blur: 28
        tint: Theme.navBarTint
        tintOpacity: sidebar.dark ? 0.45 : 0.2
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: sidebar.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.06)
        }
    }

    Item {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 24
        anchors.bottomMargin: 18

        // Header.
        Row {
            id: header
            x: 6
            width: parent.width - 12
            spacing: 11

            Item {
                width: 40
                height: 40
                DsShadow {
                    anchors.fill: tile
                    anchors.margins: -extent
                    radius: 14
                    shadows: Theme.cardShadows
                }
                Rectangle {
                    id: tile
                    anchors.fill: parent
                    radius: 14
                    color: sidebar.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(1, 1, 1, 0.70)
                    border.width: 0.8
                    border.color: Theme.cardBorderColor
                }
                AssetImage {
                    anchors.fill: parent
                    source: "qrc:/Brenmoor/assets/icon/icon_v5_rounded.png"
                    radius: 13.2
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                DsText {
                    text: "Brenmoor"
                    size: 13.5
                    font.weight: Font.Bold
                    font.letterSpacing: 0.2
                    color: Theme.textStrong
                }
                DsText {
                    text: "学习控制台"
                    size: 11
                    font.letterSpacing: 2.2
                    color: Theme.textSecondary
                }
            }
        }

        // The four destinations.
        Column {
            id: destinations
            anchors.top: header.bottom
            anchors.topMargin: 22
            width: parent.width
            spacing: 4

            DesktopSideItem {
                label: "首页"
                icon: "home_outlined"
                activeIcon: "home"
                selected: sidebar.selectedIndex === 0
                onTap: sidebar.navigate("/home")
            }
            DesktopSideItem {
                label: "澄区"
                icon: "people_outline"
                activeIcon: "people"
                selected: sidebar.selectedIndex === 1
                badge: sideState.communityBadge
                onTap: sidebar.navigate("/community")
            }
            DesktopSideItem {
                label: "阿澄"
                icon: "auto_awesome"
                activeIcon: "auto_awesome"
                selected: sidebar.selectedIndex === 2
                onTap: sidebar.navigate("/acheng")
            }
            DesktopSideItem {
                label: "数据"
                icon: "bar_chart_outlined"
                activeIcon: "bar_chart"
                selected: sidebar.selectedIndex === 3
                onTap: sidebar.navigate("/statistics")
            }
        }

        // Bottom block: weekly card, 发布, footer.
        Column {
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 0

            Item {
                width: parent.width
                height: weekly.implicitHeight + 28
                DsShadow {
                    anchors.fill: weeklyBox
                    anchors.margins: -extent
                    radius: 16
                    shadows: Theme.cardShadows
                }
                Rectangle {
                    id: weeklyBox
                    anchors.fill: parent
                    radius: 16
                    color: sidebar.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(1, 1, 1, 0.48)
                    border.width: 0.8
                    border.color: Theme.cardBorderColor
                }
                Column {
                    id: weekly
                    x: 14
                    y: 14
                    width: parent.width - 28
                    DsText {
                        text: "本周学习"
                        size: 11
                        font.letterSpacing: 2.2
                        color: Theme.textSecondary
                    }
                    Item { width: 1; height: 6 }
                    DsText {
                        text: sideState.weeklyHours
                        size: 13
                        font.weight: Font.DemiBold
                        color: Theme.textStrong
                    }
                    Item { width: 1; height: 4 }
                    DsText {
                        text: "专注让进步看得见"
                        size: 11
                        font.letterSpacing: 0.6
                        color: Theme.textTertiary
                    }
                }
            }

            Item { width: 1; height: 14 }

            // 发布
            Item {
                width: parent.width
                height: 40
                DsShadow {
                    anchors.fill: composeBox
                    anchors.margins: -extent
                    radius: 20
                    shadows: sideState.composeShadows
                }
                Rectangle {
                    id: composeBox
                    anchors.fill: parent
                    radius: 20
                    color: "#5666C4"
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "add_circle"
                        size: 17
                        color: "white"
                    }
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "发布"
                        size: 13
                        font.weight: Font.Bold
                        color: "white"
                    }
                }
                Accessible.role: Accessible.Button
                Accessible.name: "发布"
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: {
                        HapticFeedback.mediumImpact()
                        sidebar.compose()
                    }
                }
            }

            // Footer.
            Item { width: 1; height: 14 }
            Rectangle {
                width: parent.width
                height: 1
                color: sidebar.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)
            }
            Item { width: 1; height: 12 }
            Row {
                width: parent.width
                spacing: 0

                DesktopAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    source: sideState.avatarSource
                    initial: sideState.avatarInitial
                    TapHandler {
                        onTapped: sidebar.navigate("/profile")
                    }
                }
                Item { width: 10; height: 1 }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32 - 10 - 8 - 15
                    spacing: 2
                    DsText {
                        width: parent.width
                        text: sideState.nameLine
                        size: 11.5
                        font.weight: Font.DemiBold
                        color: Theme.textStrong
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DsText {
                        width: parent.width
                        text: sideState.uidLine
                        size: 11
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    TapHandler {
                        onTapped: sidebar.navigate("/profile")
                    }
                }
                Item { width: 8; height: 1 }
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "more_horiz"
                    size: 15
                    color: sidebar.dark ? "#AEAEB2" : "#8A8A8E"
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: sidebar.toggleDrawer()
                    }
                }
            }
        }
    }
}
