import QtQuick
import Brenmoor
import Brenmoor.Loading as Loading

// Every kit widget at rest on one halo background, for looking at (the
// look test grabs it in both themes).
HaloBackground {
    id: gallery

    width: 960
    height: 720
    variant: 0

    AmbientBlobs {
        anchors.fill: parent
        opacity: 0.6
    }

    Column {
        x: 24
        y: 24
        spacing: 16

        Row {
            spacing: 16

            GlassLite {
                objectName: "glassLite"
                width: 200
                radius: 18
                padding: 14
                strength: 0.2

                Column {
                    spacing: 8
                    DsText { text: "GlassLite"; size: 13 }
                    TintBar { width: 170; value: 0.62 }
                    DayBar { width: 170; height: 14; slots: [1, 2, 3, 0, 1, 1, 2] }
                }
            }

            GlassSurface {
                width: 200
                radius: 18
                padding: 14

                Column {
                    spacing: 8
                    DsText { text: "GlassSurface"; size: 13 }
                    Row {
                        spacing: 6
                        StatCapsule { value: "12"; label: "天" }
                        StatCapsule { value: "87%"; label: "正确率" }
                    }
                }
            }

            FlowGradientBorder {
                width: 200
                height: 96
                borderRadius: 22

                GlassLite {
                    anchors.fill: parent
                    radius: 21
                    padding: 14
                    DsText { text: "口语练习"; size: 14 }
                }
            }
        }

        Row {
            spacing: 16

            Column {
                spacing: 8
                Row {
                    spacing: 10
                    CommunityUserAvatar { size: 46; nickname: "澄屿" }
                    CommunityUserAvatar { size: 46; nickname: "👩‍💻程序员" }
                    CommunityUserAvatar { size: 46; nickname: "" }
                    AchengAvatar { objectName: "acheng"; size: 46 }
                    BrandMark { anchors.verticalCenter: parent.verticalCenter }
                }
                Row {
                    spacing: 10
                    GradientRingAvatar { size: 46; nickname: "澄屿"; online: true }
                    GradientRingAvatar { size: 46; nickname: "期末一起冲" }
                    GradientRingAvatar { size: 46; nickname: "图书馆常驻" }
                    GradientRingAvatar { size: 46; nickname: "" }
                }
                PartnerSoftCard {
                    width: 300
                    height: partnerHeader.implicitHeight + 12
                    PartnerSectionHeader {
                        id: partnerHeader
                        x: 12
                        width: parent.width - 24
                        DsText { text: "换一批"; size: 12.5; color: Theme.accentColor }
                    }
                }
                Row {
                    spacing: 10
                    UnreadDot { objectName: "dot9"; count: 9 }
                    UnreadDot { count: 10 }
                    UnreadDot { count: 99 }
                    UnreadDot { count: 100 }
                }
                Row {
                    spacing: 8
                    CapsuleChip { label: "全部"; selected: true }
                    CapsuleChip { label: "数学"; icon: "star" }
                    CapsuleChip { label: "英语" }
                }
                CapsuleSegmented { width: 260; items: ["今日", "本周", "本月"]; selectedIndex: 1 }
                CountUpText { value: 87.6; suffix: " 分"; size: 22 }
            }

            Column {
                spacing: 8
                width: 280
                ConversationSkeleton { width: 280 }
                ShimmerBox { width: 280; height: 14; radius: 7 }
                Loading.ShimmerBox { width: 280; height: 14; radius: 7; phase: 0.25 }
            }

            Column {
                spacing: 8
                width: 200

                SpringSwipeTrigger {
                    width: 200
                    height: 48
                    background: Rectangle { anchors.fill: parent; radius: 12; color: "#E5484D" }

                    Rectangle {
                        width: 200
                        height: 48
                        radius: 12
                        color: Theme.cardColor
                        DsText { anchors.centerIn: parent; text: "左右滑动删除"; size: 13 }
                    }
                }

                SpringPress {
                    width: 200
                    height: 40
                    onTap: {}

                    Rectangle {
                        width: 200
                        height: 40
                        radius: 20
                        color: Theme.accentColor
                        DsText { anchors.centerIn: parent; text: "按下缩放"; size: 13; color: "white" }
                    }
                }

                WbActivatable {
                    width: 200
                    height: 36
                    semanticLabel: "发送消息"

                    Rectangle {
                        width: 200
                        height: 36
                        radius: 10
                        color: Theme.wPanel
                        DsText { anchors.centerIn: parent; text: "WbActivatable"; size: 12; color: Theme.wText }
                    }
                }

                WbBreathing {
                    minScale: 0.82
                    period: 1800
                    Rectangle { width: 20; height: 20; radius: 10; color: Theme.accentColor }
                }

                LocalImage { width: 200; height: 40; path: "/nonexistent/picture.png" }

                CoverImage {
                    width: 110
                    height: 68
                    url: ""
                    fallback: Rectangle { color: Theme.bgSecondary; radius: 8 }
                }
            }
        }

        Row {
            spacing: 16

            FadeSlideIn {
                delay: 0
                duration: 260
                GlassLite { width: 200; radius: 16; padding: 12; DsText { text: "FadeSlideIn"; size: 13 } }
            }

            StaggerFadeSlide {
                index: 1
                GlassLite { width: 200; radius: 16; padding: 12; DsText { text: "StaggerFadeSlide"; size: 13 } }
            }

            FrostedGlass {
                width: 240
                height: 60
                backdrop: null
                DsText { anchors.centerIn: parent; text: "FrostedGlass"; size: 13 }
            }
        }

        Row {
            spacing: 16

            BrenSheet {
                width: 500
                height: 90

                DsText { x: 20; y: 20; text: "BrenSheet"; size: 15 }
            }

            // Fields on the elevated surface, the ground of dialogs.
            Rectangle {
                width: 400
                height: 124
                radius: 16
                color: Theme.surfaceElevated
                Column {
                    x: 16
                    y: 10
                    spacing: 8
                    DsTextField {
                        objectName: "textField"
                        width: 368
                        placeholderText: "输入任务内容"
                    }
                    DsSelect {
                        objectName: "select"
                        width: 368
                        model: ["高优先级", "中优先级", "低优先级"]
                        currentIndex: 1
                    }
                }
            }
        }
    }
}
