import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// The user's header: avatar, name and subtitle. In the drawer a tappable
// row that opens the profile page; on the page a glass card with the growth
// block below (experience bar, today's minutes and days since joining).
Item {
    id: header

    required property ProfilePanelState panelState
    readonly property bool compact: panelState.compact

    implicitHeight: compact ? compactRow.height : hero.height

    component Avatar: Item {
        id: avatar
        required property ProfilePanelState source
        width: 56
        height: 56
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.brandColors[0] }
                GradientStop { position: 1; color: Theme.brandColors[1] }
            }
        }
        DsText {
            visible: !picture.loaded && avatar.source.avatarInitial.length > 0
            anchors.centerIn: parent
            text: avatar.source.avatarInitial
            size: 22
            font.weight: Font.Bold
            color: "white"
        }
        DsIcon {
            visible: !picture.loaded && avatar.source.avatarInitial.length === 0
            anchors.centerIn: parent
            name: "person"
            size: 28
            color: "white"
        }
        // Cut to a circle as it is drawn.
        NetworkImage {
            id: picture
            anchors.fill: parent
            url: avatar.source.avatarUrl
            resolve: true
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(112, 112)
            visible: picture.loaded
            layer.enabled: visible
            layer.effect: ShaderEffect {
                property var origin: Qt.point(0, 0)
                property var span: Qt.size(1, 1)
                property var extent: Qt.size(width, height)
                property real topRadius: width / 2
                property real bottomRadius: width / 2
                fragmentShader: "qrc:/Brenmoor/shaders/rounded_clip.frag.qsb"
            }
        }
    }

    component NameBlock: Column {
        id: names
        required property ProfilePanelState source
        spacing: 4
        DsText {
            objectName: "profileName"
            width: names.width
            text: names.source.name
            size: 17
            font.weight: Font.DemiBold
            color: Theme.textStrong
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        DsText {
            objectName: "profileSubtitle"
            visible: text.length > 0
            width: names.width
            text: names.source.subtitle
            size: 12
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
    }

    // ---- drawer ----------------------------------------------------------
    Item {
        id: compactRow
        objectName: "profileHeaderRow"
        visible: header.compact
        width: header.width
        height: 72
        Accessible.role: Accessible.Button
        Accessible.name: header.panelState.name
        Accessible.onPressAction: header.panelState.leaveTo("/profile")
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.cardColor
            border.width: 0.8
            border.color: Theme.cardBorderColor
        }
        Avatar {
            id: smallAvatar
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            source: header.panelState
        }
        NameBlock {
            anchors.left: smallAvatar.right
            anchors.leftMargin: 12
            anchors.right: compactChevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            source: header.panelState
        }
        DsIcon {
            id: compactChevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 18
            color: Theme.textTertiary
        }
        TapHandler {
            onTapped: header.panelState.leaveTo("/profile")
        }
    }

    // ---- page ------------------------------------------------------------
    GlassSurface {
        id: hero
        objectName: "profileHero"
        visible: !header.compact
        width: header.width
        height: heroColumn.implicitHeight + 40
        radius: 20
        padding: 20
        Column {
            id: heroColumn
            width: parent.width
            spacing: 14
            Item {
                width: parent.width
                height: 56
                Avatar {
                    id: bigAvatar
                    source: header.panelState
                }
                NameBlock {
                    anchors.left: bigAvatar.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    source: header.panelState
                }
            }
            // The summary still loading: room for the growth block.
            Item {
                visible: header.panelState.summaryPhase === ProfilePanelState.Loading
                width: parent.width
                height: 34
            }
            Column {
                objectName: "profileGrowth"
                visible: header.panelState.summaryPhase === ProfilePanelState.Ready
                width: parent.width
                spacing: 6
                Item {
                    width: parent.width
                    height: 16
                    TintBar {
                        objectName: "growthBar"
                        anchors.left: parent.left
                        anchors.right: expText.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        value: header.panelState.summary.growth
                    }
                    DsText {
                        id: expText
                        objectName: "growthText"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.panelState.summary.expLine
                        size: 12
                        color: Theme.textSecondary
                    }
                }
                DsText {
                    objectName: "growthSubtitle"
                    width: parent.width
                    text: header.panelState.summary.studyLine
                    size: 12
                    color: Theme.textTertiary
                    elide: Text.ElideRight
                }
            }
        }
    }
}
