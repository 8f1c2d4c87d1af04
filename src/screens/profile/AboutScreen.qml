import QtQuick
import Brenmoor.Profile
import Brenmoor.Core
import Brenmoor.Kit

// "/about": the app's icon, name and version, what it is for, its core
// features and the slogan. Nothing here reacts but the back arrow.
Item {
    id: page

    readonly property color indigo: "#6B7FD7"

    AboutScreenState {
        id: about
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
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
                onActivated: about.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "关于"
                size: 20
                font.weight: Font.DemiBold
            }
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.DragAndOvershootBounds

        Column {
            id: column
            x: Math.max(20, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 40, 640)
            spacing: 20

            // Header
            Column {
                width: parent.width
                spacing: 12
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 88
                    height: 96
                    Rectangle {
                        x: 8
                        y: 16
                        width: 72
                        height: 72
                        radius: 24
                        color: Theme.withOpacity(page.indigo, 0.18)
                    }
                    Image {
                        width: 88
                        height: 88
                        source: "qrc:/Brenmoor/assets/icon/icon_v5_rounded.png"
                        sourceSize: Qt.size(176, 176)
                        smooth: true
                    }
                }
                DsText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Brenmoor"
                    size: 28
                    font.weight: Font.Bold
                    font.letterSpacing: -0.5
                    color: Theme.textStrong
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: versionChip.implicitWidth + 20
                    height: 24
                    radius: 12
                    color: Theme.withOpacity(page.indigo, 0.1)
                    DsText {
                        id: versionChip
                        objectName: "versionChip"
                        anchors.centerIn: parent
                        text: about.version
                        size: 12
                        font.weight: Font.Medium
                        color: page.indigo
                    }
                }
            }

            // Description
            DsCard {
                width: parent.width
                DsText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Brenmoor 是一款结合 AI 技术的智能学习管理平台，专为大学生设计。通过 AI 驱动的课程识别、智能任务管理和学习数据分析，帮助你更高效地管理学习生涯。"
                    size: 14
                    lineHeight: 1.6
                    wrapMode: Text.Wrap
                    color: Theme.withOpacity(Theme.textPrimary, 0.85)
                }
            }

            // Features
            Column {
                width: parent.width
                spacing: 10
                DsText {
                    leftPadding: 4
                    text: "核心功能"
                    size: 15
                    font.weight: Font.DemiBold
                }
                DsCard {
                    width: parent.width
                    Column {
                        width: parent.width
                        Repeater {
                            model: [
                                { "icon": "auto_awesome", "title": "AI 课程识别", "subtitle": "上传文件自动识别课程信息", "color": "#6B7FD7" },
                                { "icon": "check_circle_outline", "title": "智能任务管理", "subtitle": "AI 生成学习计划，追踪进度", "color": "#3E9B63" },
                                { "icon": "timer", "title": "番茄钟专注", "subtitle": "沉浸式学习计时，记录时长", "color": "#C75B5B" },
                                { "icon": "bar_chart", "title": "学习分析", "subtitle": "可视化统计，洞察学习趋势", "color": "#6B7FD7" },
                                { "icon": "chat_bubble_outline", "title": "学习搭子", "subtitle": "智能问答，学习建议", "color": "#6B7FD7" },
                                { "icon": "verified", "title": "每日打卡", "subtitle": "培养学习习惯，记录成长", "color": "#3E9B63" }
                            ]
                            delegate: Item {
                                id: feature
                                required property var modelData
                                required property int index
                                objectName: "feature_" + index
                                width: parent ? parent.width : 0
                                height: 60
                                DsIcon {
                                    id: featureIcon
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: feature.modelData.icon
                                    size: 22
                                    color: feature.modelData.color
                                }
                                Column {
                                    anchors.left: featureIcon.right
                                    anchors.leftMargin: 14
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 3
                                    DsText { text: feature.modelData.title; size: 14; font.weight: Font.Medium }
                                    DsText { text: feature.modelData.subtitle; size: 12; color: Theme.textTertiary }
                                }
                                Rectangle {
                                    visible: feature.index < 5
                                    anchors.bottom: parent.bottom
                                    x: 36
                                    width: parent.width - 36
                                    height: 0.6
                                    color: Theme.dividerColor
                                }
                            }
                        }
                    }
                }
            }

            // Info
            DsCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 8
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "info_outline"
                            size: 14
                            color: Theme.textTertiary
                        }
                        DsText {
                            objectName: "infoVersion"
                            text: "Brenmoor " + about.version
                            size: 13
                            color: Theme.textTertiary
                        }
                    }
                    DsText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "遇见同路人，共赴知识旅途"
                        size: 11
                        color: Theme.textQuaternary
                    }
                }
            }
        }
    }
}
