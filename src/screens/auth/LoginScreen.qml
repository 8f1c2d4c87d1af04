pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Auth
import Brenmoor.Core
import Brenmoor.Kit

// The sign-in page: a fixed light look of its own (it follows neither dark
// mode nor the theme colour), a soft background of colour blobs or the
// user's picture, and a frosted panel rising from the lower part of the
// window with the form.
Item {
    id: screen

    readonly property color ink: "#3A3A3C"
    readonly property color muted: "#98918A"
    readonly property color hint: "#A9A7A3"
    readonly property color accent: "#6B7FD7"
    readonly property color focusBlue: "#5B6FD2"
    readonly property real keyboardHeight: login.keyboardHeight
    readonly property bool keyboardOpen: keyboardHeight > 0
    readonly property real formMaxWidth: 420
    // Entrance progress (0..1 over 1500 ms) and the loading dots' phase;
    // both stand still when the platform asks for less motion.
    property real entryRun
    readonly property real spinRun: spinMotion.phase
    readonly property real entry: login.reducedMotion ? 1 : entryRun
    readonly property real spin: login.reducedMotion ? login.stillSpin : spinRun

    implicitWidth: 1280
    implicitHeight: 800

    LoginScreenState {
        id: login
        onFocusReleased: screen.forceActiveFocus()
    }

    NumberAnimation on entryRun {
        from: 0
        to: 1
        duration: 1500
        running: !login.reducedMotion
    }

    // The loading dots, at the decorative clock's low rate.
    DecorativeMotion {
        id: spinMotion
        item: screen
        running: login.spinning
        period: 900
    }

    // ---- background ---------------------------------------------------------

    Item {
        id: background
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: "#FAF6EE"
        }

        Repeater {
            model: login.backgroundUrl.length === 0 ? login.blobs(screen.width, screen.height) : []

            // Soft discs painted on small textures: the page loads no
            // Qt Quick Shapes for them.
            RadialBlob {
                required property var modelData
                x: modelData.x
                y: modelData.y
                width: modelData.size
                height: modelData.size
                color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.5)
            }
        }

        Image {
            id: picture
            anchors.fill: parent
            visible: login.backgroundUrl.length > 0
            source: login.backgroundUrl
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            opacity: 0
            onStatusChanged: {
                if (status === Image.Ready)
                    opacity = 1
            }
            Behavior on opacity {
                enabled: picture.status === Image.Ready && !login.reducedMotion
                NumberAnimation { duration: 400 }
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: login.backgroundUrl.length > 0
            color: Qt.rgba(1, 1, 1, 0.42)
        }
    }

    // ---- title ------------------------------------------------------------------

    Column {
        id: title
        anchors.horizontalCenter: parent.horizontalCenter
        y: 96
        spacing: 12
        opacity: login.titleOpacity(screen.entry)

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Brenmoor"
            font.family: Theme.fontFamily
            font.pixelSize: 34
            font.weight: Font.DemiBold
            font.letterSpacing: -0.4
            lineHeight: 1.1
            color: screen.ink
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "遇见同路人，共赴知识旅途"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.letterSpacing: 0.6
            color: screen.muted
        }
    }

    // ---- frosted panel ----------------------------------------------------------

    Item {
        id: panel
        // Reaches past the window's bottom edge by its corner radius, so that
        // only the top corners show rounded.
        readonly property real radius: 28
        property real restingTop: login.panelTop(screen.height - screen.keyboardHeight, screen.keyboardHeight)

        x: 0
        y: restingTop + login.panelOffset(screen.entry, screen.height)
        width: screen.width
        height: screen.height - restingTop + radius

        Behavior on restingTop {
            NumberAnimation { duration: 260; easing: Motion.pageCover }
        }

        // The soft shadow: the panel's shape tinted, 12 lower.
        Rectangle {
            y: 12
            width: parent.width
            height: parent.height
            radius: panel.radius
            color: "#12B29268"
        }

        // The blur is soft (sigma 16), so it is worked out on a copy of the
        // background at an eighth of its size (sigma 2 there: its taps half a
        // texel apart), once across and once down, with shaders baked at
        // build time. The three offscreen pictures are a sixty-fourth of the
        // window each and stay as they are while the panel moves: only the
        // last step, which stretches the blurred copy over the panel and cuts
        // its corners, runs per frame.
        Item {
            id: frost
            anchors.fill: parent
            visible: GraphicsInfo.api !== GraphicsInfo.Software

            // The whole background, an eighth of its size.
            ShaderEffectSource {
                id: behind
                width: Math.max(1, Math.round(background.width / 8))
                height: Math.max(1, Math.round(background.height / 8))
                textureSize: Qt.size(width, height)
                sourceItem: frost.visible ? background : null
                visible: false
            }
            ShaderEffect {
                id: across
                width: behind.width
                height: behind.height
                visible: false
                property var source: behind
                property var texelStep: Qt.point(0.5 / behind.width, 0)
                fragmentShader: "qrc:/Brenmoor/shaders/frost_blur.frag.qsb"
            }
            ShaderEffectSource {
                id: acrossPicture
                width: behind.width
                height: behind.height
                textureSize: Qt.size(width, height)
                sourceItem: frost.visible ? across : null
                visible: false
            }
            ShaderEffect {
                id: down
                width: behind.width
                height: behind.height
                visible: false
                property var source: acrossPicture
                property var texelStep: Qt.point(0, 0.5 / behind.height)
                fragmentShader: "qrc:/Brenmoor/shaders/frost_blur.frag.qsb"
            }
            ShaderEffectSource {
                id: blurred
                width: behind.width
                height: behind.height
                textureSize: Qt.size(width, height)
                sourceItem: frost.visible ? down : null
                smooth: true
                visible: false
            }
            // The part of the blurred background behind the panel, with the
            // panel's rounded corners.
            ShaderEffect {
                anchors.fill: parent
                property var source: blurred
                property var origin: Qt.point(panel.x / background.width, panel.y / background.height)
                property var span: Qt.size(panel.width / background.width, panel.height / background.height)
                property var extent: Qt.size(width, height)
                property real topRadius: panel.radius
                property real bottomRadius: panel.radius
                fragmentShader: "qrc:/Brenmoor/shaders/rounded_clip.frag.qsb"
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: panel.radius
            color: Qt.rgba(1, 1, 1, 0.76)
        }

        Flickable {
            id: form
            anchors.fill: parent
            anchors.bottomMargin: panel.radius
            contentHeight: rows.height + 30 + 88
            boundsBehavior: Flickable.DragOverBounds
            clip: true
            onMovementStarted: screen.forceActiveFocus()

            Column {
                id: rows
                // 24 in from both sides; on a wide desktop window the form
                // keeps a readable width in the middle of the panel.
                x: (form.width - width) / 2
                y: 30
                width: Math.min(form.width - 48, screen.formMaxWidth)

                Reveal {
                    progress: login.rowProgress(screen.entry, 0)
                    width: rows.width
                    PillField {
                        id: phoneField
                        width: rows.width
                        icon: "phone_iphone"
                        placeholder: "手机号"
                        text: login.phone
                        onEdited: value => login.phone = value
                    }
                }

                // The administrator hint. Its space is always kept, so the
                // password field stays where the user is moving to; the
                // hint fades in and out over it.
                Item {
                    id: adminHint
                    objectName: "adminHint"
                    width: rows.width
                    height: 10 + adminRow.height
                    opacity: login.adminHint ? 1 : 0
                    Behavior on opacity {
                        NumberAnimation { duration: login.reducedMotion ? 0 : 220; easing: Motion.pageCover }
                    }
                    Row {
                        id: adminRow
                        x: 4
                        y: 10
                        spacing: 7
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 5
                            height: 5
                            radius: 2.5
                            color: screen.accent
                        }
                        Text {
                            text: "管理员账户"
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            font.letterSpacing: 0.3
                            color: screen.accent
                        }
                    }
                }

                Item { width: 1; height: 14 }

                Reveal {
                    progress: login.rowProgress(screen.entry, 1)
                    width: rows.width
                    PillField {
                        width: rows.width
                        icon: "lock_outline"
                        placeholder: "密码"
                        text: login.password
                        obscure: login.passwordHidden
                        toggleIcon: login.passwordHidden ? "visibility_off" : "visibility"
                        onEdited: value => login.password = value
                        onToggled: login.togglePasswordHidden()
                        onSubmitted: login.submit()
                    }
                }

                Item {
                    width: rows.width
                    height: forgot.implicitHeight + 16
                    Text {
                        id: forgot
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        y: 8
                        text: "忘记密码？"
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: screen.accent
                    }
                    MouseArea {
                        x: forgot.x - 12
                        width: forgot.width + 24
                        height: parent.height
                        cursorShape: Qt.PointingHandCursor
                        onClicked: login.openPasswordReset()
                    }
                }

                Item { width: 1; height: 12 }

                Reveal {
                    progress: login.rowProgress(screen.entry, 2)
                    width: rows.width
                    MorphButton {
                        width: rows.width
                        loading: login.loading
                        ready: login.canSubmit
                        dotOpacities: [login.dotOpacity(screen.spin, 0), login.dotOpacity(screen.spin, 1)]
                        onTapped: login.submit()
                    }
                }
            }
        }
    }

    // ---- registration row ---------------------------------------------------------

    Item {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        width: parent.width
        height: registerRow.height
        opacity: screen.keyboardOpen ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 180 }
        }
        Row {
            id: registerRow
            anchors.horizontalCenter: parent.horizontalCenter
            Text {
                text: "没有账号？"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: screen.muted
            }
            Text {
                text: "立即注册 ›"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: screen.accent
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: login.openRegister()
        }
    }

    // ---- building blocks ------------------------------------------------------------

    // One form row's staggered entrance: fades in and rises from 0.18 of its
    // own height below.
    component Reveal: Item {
        id: reveal
        property real progress: 1
        default property alias content: holder.data
        height: holder.childrenRect.height
        opacity: progress
        Item {
            id: holder
            width: reveal.width
            height: childrenRect.height
            y: (1 - reveal.progress) * 0.18 * height
        }
    }

    // One rounded input row.
    component PillField: Rectangle {
        id: field
        property string icon
        property string placeholder
        property string text
        property bool obscure: false
        property string toggleIcon
        signal edited(string value)
        signal toggled()
        signal submitted()

        height: 54
        radius: 16
        color: "#FFFFFF"
        border.width: 1
        border.color: input.activeFocus ? Qt.rgba(0x5B / 255, 0x6F / 255, 0xD2 / 255, 0.55) : "#EFE9DF"
        Behavior on border.color {
            ColorAnimation { duration: 200; easing: Motion.pageCover }
        }

        DsIcon {
            id: leading
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 18
            color: "#A9A7A3"
        }

        TextInput {
            id: input
            anchors.left: leading.right
            anchors.leftMargin: 11
            anchors.right: trailing.visible ? trailing.left : parent.right
            anchors.rightMargin: trailing.visible ? 10 : 16
            anchors.verticalCenter: parent.verticalCenter
            text: field.text
            // Tab moves on to the next field, as in any desktop form.
            activeFocusOnTab: true
            echoMode: field.obscure ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.letterSpacing: 0.3
            color: "#3A3A3C"
            selectByMouse: true
            clip: true
            onTextEdited: field.edited(text)
            onAccepted: field.submitted()
            cursorDelegate: Rectangle {
                width: 1.5
                color: "#5B6FD2"
                visible: input.activeFocus
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: input.text.length === 0
                text: field.placeholder
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: "#A9A7A3"
            }
        }

        DsIcon {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: field.toggleIcon.length > 0
            name: field.toggleIcon
            size: 18
            color: "#A9A7A3"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                onClicked: field.toggled()
            }
        }
    }

    // The sign-in button, which shrinks into a loading capsule.
    component MorphButton: Item {
        id: morph
        property bool loading: false
        // Both fields hold text: the label turns blue and taps count.
        property bool ready: false
        property list<real> dotOpacities: [1, 1]
        signal tapped()
        height: 54

        DsShadow {
            anchors.fill: capsule
            anchors.margins: -extent
            radius: capsule.radius
            shadows: AuthSurfaces.signInButtonShadows
        }

        Rectangle {
            id: capsule
            anchors.centerIn: parent
            width: morph.loading ? 88 : morph.width
            height: morph.loading ? 36 : 54
            radius: morph.loading ? 18 : 27
            color: "#FDFCF8"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.9)
            clip: true
            Behavior on width { NumberAnimation { duration: 460; easing: Motion.easeInOutCubic } }
            Behavior on height { NumberAnimation { duration: 460; easing: Motion.easeInOutCubic } }
            Behavior on radius { NumberAnimation { duration: 460; easing: Motion.easeInOutCubic } }

            Text {
                anchors.centerIn: parent
                text: "登  录"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                font.letterSpacing: 6
                color: morph.ready ? "#5B6FD2" : "#A9A7A3"
                opacity: morph.loading ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }

            Row {
                anchors.centerIn: parent
                spacing: 8
                opacity: morph.loading ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                Repeater {
                    model: 2
                    Rectangle {
                        required property int index
                        width: 7
                        height: 7
                        radius: 3.5
                        color: "#5B6FD2"
                        opacity: morph.dotOpacities[index]
                    }
                }
            }
        }

        MouseArea {
            anchors.fill: capsule
            enabled: morph.ready && !morph.loading
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: morph.tapped()
        }
    }
}
