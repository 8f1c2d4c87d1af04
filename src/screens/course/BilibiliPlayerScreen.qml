pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Course
import Brenmoor.Kit
import Brenmoor.Core

// The video player page over the whole window: the site's player page in
// the web view, the part controls, the episode sheet and the full view.
// Rules are VideoPlayerState's; this file draws.
Rectangle {
    id: page

    property string url
    property string title: "视频播放"
    property var videos: []
    property int index
    property double courseId
    property double startPosition
    property int initialPage: 1
    readonly property VideoPlayerState playerState: player
    readonly property color pink: "#FB7299"
    property bool sheetOpen: false

    color: "black"

    VideoPlayerState {
        id: player
        url: page.url
        titleArgument: page.title
        videos: page.videos
        index: page.index
        courseId: page.courseId
        startPosition: page.startPosition
        initialPage: page.initialPage
    }
    Component.onCompleted: player.start()
    Component.onDestruction: player.close()

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        visible: !player.fullView
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 12
        // Clear of the window buttons.
        anchors.rightMargin: 156
        height: 56

        CourseBarButton {
            id: back
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow_back"
            tip: "返回"
            tint: "white"
            onActivated: player.goBack()
        }
        DsText {
            objectName: "playerTitle"
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: actions.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: player.title
            color: "white"
            size: 17
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            CourseBarButton {
                objectName: "episodesButton"
                visible: player.episodeTitles.length > 0
                icon: "format_list_bulleted"
                tip: "选集"
                tint: "white"
                onActivated: page.openSheet()
            }
            CourseBarButton {
                objectName: "globeButton"
                icon: "language"
                tip: "在浏览器中打开"
                tint: "white"
                onActivated: player.openExternal()
            }
        }
    }

    // ---- the player ------------------------------------------------------
    Item {
        id: playerArea
        objectName: "playerArea"
        x: player.fullView ? 0 : Math.max(0, (page.width - width) / 2)
        y: player.fullView ? 0 : bar.height
        width: player.fullView ? page.width : Math.min(page.width, (page.height - bar.height - 220) * 16 / 9)
        height: player.fullView ? page.height : width * 9 / 16

        PlatformWebView {
            anchors.fill: parent
            visible: !player.addressRefused
            controller: player.controller
        }
        DsSpinner {
            objectName: "playerSpinner"
            anchors.centerIn: parent
            visible: player.loading && !player.addressRefused
            color: "white"
            size: 28
        }
        // An address that is not the video site's: the browser instead.
        Text {
            objectName: "playerRefusedHint"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, Math.max(0, parent.width - 32))
            visible: player.addressRefused
            text: "无法在应用内播放此地址，请点击右上角图标在浏览器中打开"
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 13
            font.family: Theme.fontFamily
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        // Full view: the two round buttons at the bottom right.
        Row {
            visible: player.fullView
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            spacing: 12
            PlayerRoundButton {
                objectName: "fullViewEpisodes"
                visible: player.episodeTitles.length > 0
                icon: "format_list_bulleted"
                onActivated: page.openSheet()
            }
            PlayerRoundButton {
                objectName: "exitFullView"
                icon: "fullscreen_exit"
                onActivated: {
                    player.lightHaptic()
                    player.exitFullView()
                }
            }
        }
    }

    // ---- controls, hint and title ------------------------------------------
    Column {
        visible: !player.fullView
        anchors.top: playerArea.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Item {
            width: parent.width
            height: 56
            Row {
                anchors.centerIn: parent
                spacing: 28
                PlayerControl {
                    objectName: "previousButton"
                    icon: "arrow_circle_left"
                    label: "上一集"
                    active: player.canPrevious
                    onActivated: player.previous()
                }
                PlayerControl {
                    objectName: "fullViewButton"
                    icon: "fullscreen"
                    label: "横屏全屏"
                    active: true
                    onActivated: player.toggleFullView()
                }
                PlayerControl {
                    objectName: "nextButton"
                    icon: "arrow_circle_right"
                    label: "下一集"
                    active: player.canNext
                    onActivated: player.next()
                }
            }
        }
        Rectangle {
            width: parent.width
            height: hint.implicitHeight + 16
            color: Qt.rgba(page.pink.r, page.pink.g, page.pink.b, 0.15)
            DsText {
                id: hint
                anchors.centerIn: parent
                width: parent.width - 32
                wrapMode: Text.Wrap
                text: "提示：切换分P请用右上角/全屏右下角的「选集」按钮；倍速/清晰度在播放器右下角设置"
                color: page.pink
                size: 12
            }
        }
        Rectangle {
            width: parent.width
            height: Math.max(0, parent.height - 56 - hint.implicitHeight - 16)
            color: "#101010"
            DsText {
                objectName: "panelTitle"
                x: 16
                y: 14
                width: parent.width - 32
                text: player.title
                color: "white"
                size: 15
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }

    function openSheet(): void {
        player.lightHaptic()
        page.sheetOpen = true
    }

    // ---- the episode sheet -------------------------------------------------
    Item {
        objectName: "episodeSheetLayer"
        anchors.fill: parent
        visible: page.sheetOpen

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            MouseArea {
                anchors.fill: parent
                onClicked: page.sheetOpen = false
            }
        }
        BrenSheet {
            id: sheet
            objectName: "episodeSheet"
            color: "white"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: Math.max(0, (parent.width - 720) / 2)
            anchors.rightMargin: anchors.leftMargin
            height: parent.height * 0.62

            MouseArea {
                width: sheet.width
                height: sheet.height
            }
            Item {
                id: sheetHeader
                width: sheet.width
                height: 56
                Row {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    DsIcon { name: "format_list_bulleted"; size: 20; color: page.pink; anchors.verticalCenter: parent.verticalCenter }
                    DsText {
                        objectName: "sheetTitle"
                        text: player.sheetTitle
                        color: "#222222"
                        size: 16
                        font.weight: Font.DemiBold
                    }
                }
                CourseBarButton {
                    objectName: "closeSheet"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "close"
                    tip: "关闭"
                    tint: "#444444"
                    onActivated: page.sheetOpen = false
                }
            }
            Rectangle {
                id: sheetDivider
                anchors.top: sheetHeader.bottom
                width: sheet.width
                height: 1
                color: "#EEEEEE"
            }
            ListView {
                objectName: "episodeList"
                anchors.top: sheetDivider.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                clip: true
                model: player.episodeTitles
                delegate: Item {
                    id: episodeRow
                    required property string modelData
                    required property int index
                    readonly property bool isCurrent: index === player.current
                    objectName: "episodeRow_" + index
                    width: ListView.view.width
                    height: Math.max(52, episodeTitle.implicitHeight + 24)
                    Item {
                        id: lead
                        x: 20
                        width: 28
                        anchors.verticalCenter: parent.verticalCenter
                        height: 20
                        DsIcon {
                            visible: episodeRow.isCurrent
                            anchors.centerIn: parent
                            name: "play_circle"
                            size: 20
                            color: page.pink
                        }
                        DsText {
                            visible: !episodeRow.isCurrent
                            anchors.centerIn: parent
                            text: String(episodeRow.index + 1)
                            color: "#999999"
                            size: 13
                        }
                    }
                    DsText {
                        id: episodeTitle
                        anchors.left: lead.right
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: episodeRow.modelData
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: episodeRow.isCurrent ? page.pink : "#333333"
                        font.weight: episodeRow.isCurrent ? Font.DemiBold : Font.Normal
                        size: 14
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            page.sheetOpen = false
                            player.switchTo(episodeRow.index)
                        }
                    }
                }
            }
        }
    }
}
