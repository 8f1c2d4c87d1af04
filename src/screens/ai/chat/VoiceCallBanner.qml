import QtQuick
import Brenmoor.Ai
import Brenmoor.Core
import Brenmoor.Kit

// The voice call's banner under the chat's header: shown whenever a call is
// not idle; the hang-up icon (not after a failure) asks `hangUp`.
Item {
    id: banner

    property VoiceCallClient client: null
    property ThemeTokens tokens: Theme

    signal hangUpClicked()

    implicitWidth: 360
    implicitHeight: bannerModel.shown ? 36 : 0
    visible: bannerModel.shown

    VoiceBannerModel {
        id: bannerModel
        client: banner.client
    }

    Rectangle {
        objectName: "voicePill"
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(banner.tokens.accentColor.r, banner.tokens.accentColor.g, banner.tokens.accentColor.b, banner.tokens.isDark ? 0.16 : 0.10)

        DsIcon {
            id: icon
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            name: bannerModel.icon === "speaker" ? "volume_up" : bannerModel.icon === "error" ? "error_outline" : "mic"
            iconSet: "material"
            size: 16
            color: banner.tokens.accentColor
        }
        DsText {
            objectName: "voiceText"
            anchors.left: icon.right
            anchors.leftMargin: 8
            anchors.right: hangUp.visible ? hangUp.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: bannerModel.text
            size: 12
            font.weight: Font.DemiBold
            color: banner.tokens.accentColor
            elide: Text.ElideRight
        }
        DsIcon {
            id: hangUp
            objectName: "voiceHangUp"
            visible: bannerModel.hangUp
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "call_end"
            iconSet: "material"
            size: 18
            color: "#C75B5B"
            Accessible.role: Accessible.Button
            Accessible.name: "挂断语音"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.hangUpClicked()
            }
        }
    }
}
