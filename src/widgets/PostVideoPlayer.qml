import QtQuick
import QtQuick.Controls
import QtMultimedia
import Brenmoor.Kit
import Brenmoor.Core

// The one video of a post: a 16:9 box with the cover until the video is
// ready, playback in place with a progress line, mute and full screen, a
// retry path, and the full-screen page over the window, which shows the
// same video. Rules are PostVideoPlayerState's; this file draws.
Column {
    id: root

    property string videoUrl
    property string coverUrl
    property real radius: 12
    property bool preload: false
    // The scrolling view the player sits in, for the pause when it leaves
    // the view; none: only the player's own visibility counts.
    property Flickable viewport: null
    readonly property PostVideoPlayerState playerState: playerState
    readonly property real visibleFraction: {
        if (!root.visible || root.height <= 0)
            return 0
        if (!root.viewport)
            return 1
        const top = root.mapToItem(root.viewport.contentItem, 0, 0).y - root.viewport.contentY
        const shown = Math.min(top + box.height, root.viewport.height) - Math.max(top, 0)
        return Math.max(0, shown) / box.height
    }

    spacing: 6
    onVisibleFractionChanged: playerState.setVisibleFraction(visibleFraction)
    Component.onCompleted: {
        if (root.preload)
            Qt.callLater(() => playerState.startPlay(true))
    }

    PostVideoPlayerState {
        id: playerState
        videoUrl: root.videoUrl
        videoOutput: output
    }

    Rectangle {
        id: box
        objectName: "videoBox"
        width: root.width
        height: width * 9 / 16
        radius: root.radius
        color: "black"
        clip: true

        // The cover, or a dark gradient without one; over the (still
        // black) video until it has played.
        Rectangle {
            objectName: "videoCover"
            anchors.fill: parent
            radius: root.radius
            visible: playerState.showsCover
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#2A2A38" }
                GradientStop { position: 1; color: "#101018" }
            }
            NetworkImage {
                anchors.fill: parent
                visible: root.coverUrl !== "" && !failed
                url: root.coverUrl
                resolve: true
                fadeMs: 180
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(800, 0)
            }
        }

        Item {
            id: inlineArea
            anchors.fill: parent
            visible: playerState.initialized && !playerState.failed
            VideoOutput {
                id: output
                parent: playerState.fullscreenOpen ? fullVideoArea : inlineArea
                anchors.fill: parent
                fillMode: playerState.fullscreenOpen ? VideoOutput.PreserveAspectFit : VideoOutput.PreserveAspectCrop
            }
        }

        // A failed video keeps its cover, dimmed under the failure.
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            visible: playerState.failed
            color: Qt.rgba(0, 0, 0, 0.45)
        }

        MouseArea {
            anchors.fill: parent
            visible: playerState.ready && !playerState.failed
            onClicked: playerState.togglePlayPause()
        }

        DsSpinner {
            objectName: "videoLoading"
            anchors.centerIn: parent
            visible: playerState.showsLoading
            running: visible
            color: "white"
            size: 30
        }
        Rectangle {
            anchors.centerIn: parent
            visible: playerState.initialized && playerState.buffering
            width: 44
            height: 44
            radius: 22
            color: Qt.rgba(0, 0, 0, 0.5)
            DsSpinner {
                anchors.centerIn: parent
                running: parent.visible
                color: "white"
                size: 20
            }
        }

        Row {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            spacing: 8
            visible: playerState.ready && !playerState.failed
            VideoRoundButton {
                objectName: "videoMute"
                icon: playerState.muted ? "volume_off" : "volume_up"
                label: playerState.muted ? "取消静音" : "静音"
                onTap: playerState.toggleMute()
            }
            VideoRoundButton {
                objectName: "videoFullscreen"
                icon: "fullscreen"
                label: "全屏播放"
                onTap: playerState.openFullscreen()
            }
        }

        // The centre: the play or restart button; when failed, the warning
        // and its text above it, one under the other.
        Column {
            anchors.centerIn: parent
            spacing: 8
            DsIcon {
                objectName: "videoFailedIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: playerState.failed
                name: "warning_amber"
                size: 30
                color: "white"
            }
            DsText {
                objectName: "videoFailed"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: playerState.failed
                text: "视频加载失败，请重试"
                size: 13
                color: "white"
            }
            Item {
                width: 1
                height: 4
                visible: playerState.failed
            }
            VideoRoundButton {
                objectName: "videoCentre"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: playerState.showsCentreButton
                diameter: playerState.failed ? 44 : 56
                iconSize: playerState.failed ? 26 : 32
                icon: playerState.centreIcon
                label: playerState.failed ? "重试" : "播放"
                onTap: playerState.startPlay()
            }
        }
    }

    // The progress line, or the status line.
    Item {
        width: root.width
        height: 36

        Row {
            objectName: "videoProgress"
            anchors.fill: parent
            visible: playerState.showsProgress
            spacing: 8
            VideoRoundButton {
                id: playButton
                anchors.verticalCenter: parent.verticalCenter
                diameter: 30
                iconSize: 20
                plain: true
                icon: playerState.playing ? "pause" : "play_arrow"
                label: playerState.playing ? "暂停" : "播放"
                LazyTip {
                    tipText: playButton.label
                    shown: playButton.hovered
                }
                onTap: playerState.togglePlayPause()
            }
            DsText {
                id: currentLabel
                objectName: "videoCurrent"
                anchors.verticalCenter: parent.verticalCenter
                text: playerState.currentText
                size: 12
                color: Theme.textSecondary
            }
            Slider {
                id: slider
                objectName: "videoSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(40, root.width - 30 - currentLabel.implicitWidth - totalLabel.implicitWidth - 8 * 3)
                from: 0
                to: 1
                value: playerState.sliderValue
                onMoved: playerState.dragTo(value)
                onPressedChanged: {
                    if (!pressed)
                        playerState.endDrag(value)
                }
            }
            DsText {
                id: totalLabel
                objectName: "videoTotal"
                anchors.verticalCenter: parent.verticalCenter
                text: playerState.totalText
                size: 12
                color: Theme.textSecondary
            }
        }

        DsPress {
            objectName: "videoStatus"
            anchors.centerIn: parent
            visible: !playerState.showsProgress
            haptic: false
            onTap: {
                if (playerState.failed)
                    playerState.startPlay()
            }
            Row {
                spacing: 4
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: playerState.failed
                    name: "replay"
                    size: 16
                    color: Theme.accentColor
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: playerState.statusText
                    size: 13
                    color: playerState.failed ? Theme.accentColor : Theme.textTertiary
                }
            }
        }
    }

    // The full-screen page, over the whole window while it is open.
    Rectangle {
        id: fullPage
        objectName: "videoFullscreenPage"
        parent: root.Window.window ? root.Window.window.contentItem : root
        anchors.fill: parent
        visible: playerState.fullscreenOpen
        z: 1e6
        color: "black"
        focus: visible
        Keys.onEscapePressed: playerState.closeFullscreen()

        MouseArea {
            anchors.fill: parent
        }
        Item {
            id: fullVideoArea
            anchors.centerIn: parent
            width: Math.min(parent.width, parent.height * playerState.videoAspect)
            height: width / playerState.videoAspect
        }
        VideoRoundButton {
            id: exitFullscreenButton
            objectName: "videoExitFullscreen"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            icon: "close"
            label: "退出全屏"
            LazyTip {
                tipText: exitFullscreenButton.label
                shown: exitFullscreenButton.hovered
            }
            onTap: playerState.closeFullscreen()
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 110
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.86) }
            }
            Column {
                anchors.fill: parent
                anchors.margins: 16
                anchors.topMargin: 30
                spacing: 4
                Slider {
                    objectName: "videoFullscreenSlider"
                    width: parent.width
                    visible: playerState.fullscreenTimeText !== ""
                    from: 0
                    to: 1
                    value: playerState.fullscreenSliderValue
                    onMoved: playerState.fullscreenSeek(value)
                }
                Item {
                    width: parent.width
                    height: 32
                    VideoRoundButton {
                        id: fullscreenPlayButton
                        objectName: "videoFullscreenPlay"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        diameter: 32
                        iconSize: 22
                        plain: true
                        tint: "white"
                        icon: playerState.playing ? "pause" : "play_arrow"
                        label: playerState.playing ? "暂停" : "播放"
                        LazyTip {
                            tipText: fullscreenPlayButton.label
                            shown: fullscreenPlayButton.hovered
                        }
                        onTap: playerState.fullscreenTogglePlay()
                    }
                    DsText {
                        objectName: "videoFullscreenTime"
                        anchors.left: parent.left
                        anchors.leftMargin: 44
                        anchors.verticalCenter: parent.verticalCenter
                        text: playerState.fullscreenTimeText
                        size: 13
                                color: "white"
                    }
                    VideoRoundButton {
                        id: muteButton
                        objectName: "videoFullscreenMute"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        diameter: 32
                        iconSize: 20
                        plain: true
                        tint: "white"
                        icon: playerState.muted ? "volume_off" : "volume_up"
                        label: playerState.muted ? "取消静音" : "静音"
                        LazyTip {
                            tipText: muteButton.label
                            shown: muteButton.hovered
                        }
                        onTap: playerState.toggleMute()
                    }
                }
            }
        }
    }
}
