pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// The update checker's dialogs over the whole window: the offer of a new
// version, the invalid-link alert and the download's progress. Placed once
// in the app's window.
Item {
    id: updateLayer

    readonly property DownloadProgressState download: VersionCheckService.download
    readonly property bool failed: download !== null && download.failed
    readonly property bool running: download !== null && download.downloading && !download.failed
    readonly property bool anyShown: VersionCheckService.offerShown || VersionCheckService.invalidLinkShown || download !== null
    readonly property color actionBlue: Theme.dark ? "#0A84FF" : "#007AFF"
    readonly property color separator: Theme.withOpacity(Theme.dark ? "#545458" : "#3C3C43", 0.36)
    readonly property color strongText: Theme.dark ? "#FFFFFF" : "#000000"

    anchors.fill: parent
    z: 790
    visible: anyShown

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? "#7A000000" : "#33000000"
        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (VersionCheckService.offerShown)
                    VersionCheckService.offerBarrierTapped()
            }
            onWheel: function(wheel) { wheel.accepted = true }
        }
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: 300
        height: content.height + actions.height
        radius: 14
        color: Theme.dark ? "#F21E1E1E" : "#F7F2F2F2"
        clip: true

        MouseArea { anchors.fill: parent }

        Column {
            id: content
            width: parent.width
            topPadding: 19
            bottomPadding: 19
            leftPadding: 16
            rightPadding: 16
            spacing: 8

            // ---- offer / invalid link ----
            DsText {
                width: content.width - 32
                visible: !VersionCheckService.download
                text: VersionCheckService.offerShown ? VersionCheckService.offerTitle : "提示"
                size: 17
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: updateLayer.strongText
            }
            DsText {
                width: content.width - 32
                visible: VersionCheckService.invalidLinkShown
                text: "下载链接无效"
                size: 13
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: updateLayer.strongText
            }
            DsText {
                width: content.width - 32
                visible: VersionCheckService.offerShown && VersionCheckService.offerChangelog.length > 0
                text: VersionCheckService.offerChangelog
                size: 13
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.withOpacity(updateLayer.strongText, 0.6)
            }
            DsText {
                width: content.width - 32
                visible: VersionCheckService.offerShown && VersionCheckService.offerSizeText.length > 0
                text: VersionCheckService.offerSizeText
                size: 12
                color: Theme.withOpacity(updateLayer.strongText, 0.4)
            }

            // ---- download progress ----
            Column {
                id: progressView
                width: content.width - 32
                visible: updateLayer.download !== null
                spacing: 12
                Item {
                    width: parent.width
                    height: 36
                    DsIcon {
                        anchors.centerIn: parent
                        visible: updateLayer.failed
                        name: "error_outline"
                        size: 36
                        color: "#FF3B30"
                    }
                    DsSpinner {
                        anchors.centerIn: parent
                        visible: updateLayer.running
                        running: visible
                        size: 28
                    }
                    DsIcon {
                        anchors.centerIn: parent
                        visible: updateLayer.download !== null && !updateLayer.failed && !updateLayer.download.downloading
                        name: "check_circle"
                        size: 36
                        color: "#34C759"
                    }
                }
                DsText {
                    width: parent.width
                    text: updateLayer.download ? updateLayer.download.statusText : ""
                    size: 15
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: updateLayer.strongText
                }
                Rectangle {
                    visible: updateLayer.running
                    width: parent.width
                    height: 6
                    radius: 4
                    color: Theme.withOpacity(updateLayer.strongText, 0.1)
                    Rectangle {
                        width: parent.width * (updateLayer.download ? updateLayer.download.progress : 0)
                        height: parent.height
                        radius: 4
                        color: Theme.accentColor
                    }
                }
                DsText {
                    visible: updateLayer.running
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: updateLayer.download ? updateLayer.download.percentText : ""
                    size: 12
                    color: Theme.textSecondary
                }
                DsText {
                    visible: updateLayer.failed && updateLayer.download.hasErrorDetail
                    width: parent.width
                    text: updateLayer.download ? updateLayer.download.errorDetail : ""
                    size: 12
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                }
            }
        }

        // ---- actions ----
        Column {
            id: actions
            anchors.top: content.bottom
            width: parent.width

            Repeater {
                model: VersionCheckService.dialogActions

                Item {
                    id: action
                    required property string modelData
                    width: actions.width
                    height: 44
                    // A hairline: one device pixel.
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: updateLayer.separator
                    }
                    DsText {
                        anchors.centerIn: parent
                        text: VersionCheckService.dialogActionLabel(action.modelData)
                        size: 17
                        font.weight: VersionCheckService.dialogActionIsMain(action.modelData)
                                     ? Font.DemiBold : Font.Normal
                        color: updateLayer.actionBlue
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: VersionCheckService.runDialogAction(action.modelData)
                    }
                }
            }
        }
    }
}
