pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Brenmoor.Community
import Brenmoor.Core
import Brenmoor.Kit

// "/community/compose": a new post, or the edit of the post in `post`.
// Rules are PostComposeState's; this file draws.
Item {
    id: page

    // The post to edit (a map), or nothing for a new post.
    property var post
    readonly property PostComposeState composeState: composeState
    readonly property color accent: "#6B7FD7"
    readonly property real tileSize: 78

    objectName: "postComposeScreen"
    focus: true
    Keys.onEscapePressed: composeState.goBack()
    Keys.onBackPressed: composeState.goBack()

    PostComposeState {
        id: composeState
        post: page.post
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bgSurface
    }

    // ---- title bar --------------------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52

        DsPress {
            objectName: "composeBack"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            haptic: false
            Accessible.name: "返回"
            onTap: composeState.goBack()
            DsIcon {
                anchors.centerIn: parent
                name: "arrow_back_ios"
                size: 20
                color: Theme.textPrimary
            }
        }
        DsText {
            objectName: "composeTitle"
            anchors.centerIn: parent
            text: composeState.title
            size: 17
            font.weight: Font.DemiBold
        }
        Item {
            anchors.right: parent.right
            // The window buttons sit at the top right.
            anchors.rightMargin: 8 + 96 + 8
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 40

            DsPress {
                objectName: "composePublish"
                anchors.fill: parent
                visible: !composeState.publishing
                enabled: composeState.canPublish
                haptic: false
                Accessible.name: "发布"
                onTap: composeState.publish()
                Item {
                    width: 56
                    height: 40
                    DsText {
                        anchors.centerIn: parent
                        text: "发布"
                        size: 16
                        font.weight: Font.DemiBold
                        color: page.accent
                        opacity: composeState.canPublish ? 1 : 0.4
                    }
                }
            }
            DsSpinner {
                objectName: "composePublishing"
                anchors.centerIn: parent
                visible: composeState.publishing
                running: visible
                size: 18
            }
        }
        OHairline {
            anchors.bottom: parent.bottom
            width: parent.width
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 32, 720)
            spacing: 14

            // The text: six lines high, growing to fourteen, then scrolling.
            Rectangle {
                id: fieldBox
                readonly property real lineHeight: field.font.pixelSize * 1.45
                width: parent.width
                height: Math.min(Math.max(field.implicitHeight, lineHeight * 6), lineHeight * 14) + 24
                radius: 14
                color: Theme.inputBg

                ScrollView {
                    id: fieldScroll
                    anchors.fill: parent
                    anchors.margins: 12
                    clip: true

                    TextArea {
                        id: field
                        objectName: "composeText"
                        text: composeState.text
                        placeholderText: "说点什么..."
                        placeholderTextColor: Theme.textTertiary
                        color: Theme.textPrimary
                        font.pointSize: Theme.textPointSize(16, Theme.textScale)
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        background: null
                        padding: 0
                        selectByMouse: true
                        onTextChanged: composeState.text = text
                    }
                }
            }

            // Mentions (new posts only).
            DsPress {
                id: mention
                objectName: "composeMention"
                visible: !composeState.isEdit
                width: mentionRow.implicitWidth + 24
                height: 34
                haptic: false
                Accessible.name: composeState.mentionLabel
                onTap: composeState.pickMentions()
                Rectangle {
                    width: mention.width
                    height: mention.height
                    radius: height / 2
                    color: Theme.tint(page.accent, Theme.dark)
                    Row {
                        id: mentionRow
                        anchors.centerIn: parent
                        spacing: 6
                        DsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "alternate_email"
                            size: 17
                            color: page.accent
                        }
                        DsText {
                            objectName: "composeMentionText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: composeState.mentionLabel
                            size: 14
                            color: page.accent
                        }
                    }
                }
            }

            // The media row: pictures, the add tile, the video tile.
            Row {
                objectName: "composeMedia"
                spacing: 10

                Repeater {
                    model: composeState.images
                    delegate: DsPress {
                        id: tile
                        required property string modelData
                        required property int index
                        objectName: "composeImage_" + index
                        width: page.tileSize
                        height: page.tileSize
                        haptic: false
                        Accessible.name: "移除图片"
                        onTap: composeState.removeImage(tile.index)

                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: Theme.bgSecondary
                        }
                        PostRoundedPicture {
                            id: picture
                            anchors.fill: parent
                            url: tile.modelData
                            radius: 10
                            decodeWidth: 200
                        }
                        DsSpinner {
                            anchors.centerIn: parent
                            visible: picture.status === Image.Loading
                            running: visible
                            size: 18
                        }
                        DsIcon {
                            anchors.centerIn: parent
                            visible: picture.failed
                            name: "photo"
                            size: 26
                            color: Theme.textTertiary
                        }
                        ComposeCrossBadge {
                            onTap: composeState.removeImage(tile.index)
                        }
                    }
                }

                DsPress {
                    objectName: "composeAddImage"
                    visible: composeState.showsAddTile
                    width: page.tileSize
                    height: page.tileSize
                    haptic: false
                    Accessible.name: "添加图片"
                    onTap: composeState.pickImage()
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: Theme.inputBg
                        border.width: 1
                        border.color: Theme.dividerColor
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: !composeState.uploadingImage
                        name: "photo"
                        size: 28
                        color: Theme.textTertiary
                    }
                    DsSpinner {
                        objectName: "composeImageUploading"
                        anchors.centerIn: parent
                        visible: composeState.uploadingImage
                        running: visible
                        size: 20
                    }
                }

                DsPress {
                    id: videoTile
                    objectName: "composeVideo"
                    width: page.tileSize
                    height: page.tileSize
                    haptic: false
                    Accessible.name: composeState.hasVideo ? "视频" : "添加视频"
                    onTap: composeState.pickVideo()

                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: composeState.hasVideo ? "black" : Theme.inputBg
                        border.width: composeState.hasVideo ? 0 : 1
                        border.color: Theme.dividerColor
                    }
                    Column {
                        anchors.centerIn: parent
                        visible: !composeState.hasVideo && !composeState.uploadingVideo
                        spacing: 2
                        DsIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "videocam"
                            size: 26
                            color: Theme.textTertiary
                        }
                        DsText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "视频"
                            size: 12
                            color: Theme.textTertiary
                        }
                    }
                    DsSpinner {
                        objectName: "composeVideoUploading"
                        anchors.centerIn: parent
                        visible: composeState.uploadingVideo
                        running: visible
                        size: 20
                    }
                    PostRoundedPicture {
                        id: cover
                        anchors.fill: parent
                        visible: composeState.hasVideo && composeState.coverUrl !== ""
                        url: composeState.hasVideo ? composeState.coverUrl : ""
                        radius: 10
                        decodeWidth: 200
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: composeState.hasVideo && (composeState.coverUrl === "" || cover.failed)
                        name: "movie"
                        size: 28
                        color: "white"
                    }
                    ComposeCrossBadge {
                        objectName: "composeVideoRemove"
                        visible: composeState.hasVideo
                        onTap: composeState.removeVideo()
                    }
                }
            }
        }
    }
}
