pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// Today's word task: the exam countdown, the total of learned words and four
// pills. A tap starts today's task.
SpringPress {
    id: hero

    required property CetHomeController home
    readonly property bool compact: home.isCompactHero(width)
    readonly property real pad: compact ? 16 : 20
    readonly property real statSize: compact ? 80 : 92
    readonly property color ink: Theme.dark ? Theme.textPrimary : "white"
    readonly property color inkSoft: Theme.dark ? Theme.textSecondary : Qt.rgba(1, 1, 1, 0.86)
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software

    objectName: "cetHeroCard"
    // Its width comes from the column; this only stands in when none is given.
    implicitWidth: 360
    pressedScale: 0.96
    height: card.height
    onTap: home.startTodayTask()

    DsShadow {
        anchors.fill: card
        anchors.margins: -extent
        radius: 22
        visible: !Theme.dark
        shadows: hero.home.heroShadows(Theme.accentColor)
    }

    Item {
        id: card
        objectName: "cetHeroFace"
        width: hero.width
        height: content.height + 2 * hero.pad
        // Cut to the card's rounded corners, the glow circles with it.
        layer.enabled: hero.effects
        layer.effect: ShaderEffect {
            readonly property point origin: Qt.point(0, 0)
            readonly property var span: Qt.size(1, 1)
            readonly property var extent: Qt.size(width, height)
            readonly property real topRadius: 22
            readonly property real bottomRadius: 22
            fragmentShader: "qrc:/Brenmoor/shaders/rounded_clip.frag.qsb"
        }

        // Fill: a flat panel in the dark theme, a diagonal gradient in the
        // light one.
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: Theme.dark ? Qt.rgba(0x1E / 255, 0x1C / 255, 0x1F / 255, 0.72) : "#5666C4"
        }
        ShaderEffect {
            anchors.fill: parent
            visible: !Theme.dark && hero.effects
            readonly property var extent: Qt.size(width, height)
            readonly property point startPoint: Qt.point(0, 0)
            readonly property point endPoint: Qt.point(width, height)
            readonly property real middle: 0.55
            readonly property color color0: "#6B7CE0"
            readonly property color color1: "#5666C4"
            readonly property color color2: "#43509E"
            fragmentShader: "qrc:/Brenmoor/shaders/linear_gradient.frag.qsb"
        }

        // Decorative glow circles near the top right and the bottom.
        Rectangle {
            x: parent.width - 88
            y: -44
            width: 128
            height: 128
            radius: 64
            color: "white"
            opacity: 0.08
        }
        Rectangle {
            x: parent.width * 0.42
            y: parent.height - 40
            width: 84
            height: 84
            radius: 42
            color: "white"
            opacity: 0.06
        }
        Rectangle {
            x: parent.width - 150
            y: 22
            width: 10
            height: 10
            radius: 5
            color: "white"
            opacity: 0.22
        }

        Column {
            id: content
            x: hero.pad
            y: hero.pad
            width: card.width - 2 * hero.pad
            spacing: 16

            Item {
                id: upperRow
                width: parent.width
                height: Math.max(countdown.height, hero.statSize)

                Column {
                    id: countdown
                    anchors.left: parent.left
                    anchors.right: statSlot.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    Row {
                        width: parent.width
                        spacing: 6
                        DsIcon {
                            id: calendarIcon
                            name: "calendar"
                            size: 14
                            color: hero.inkSoft
                        }
                        DsText {
                            objectName: "cetCountdownCaption"
                            width: parent.width - calendarIcon.width - 6
                            text: hero.home.caption
                            size: 13
                            color: hero.inkSoft
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    Row {
                        spacing: 2
                        CountUpText {
                            id: days
                            objectName: "cetDayCount"
                            value: hero.home.dayCount
                            size: 40
                            font.weight: Font.Black
                            color: hero.ink
                        }
                        DsText {
                            anchors.baseline: days.baseline
                            text: "天"
                            size: 15
                            font.weight: Font.Bold
                            color: hero.ink
                        }
                    }
                }

                // The stat's place; the stat itself lies above the card.
                Item {
                    id: statSlot
                    objectName: "cetTotalLearnedSlot"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: hero.statSize
                    height: hero.statSize
                }
            }

            // The four pills: one row of equal cells, or wrapped when narrow
            // or with large text.
            Item {
                id: pills
                readonly property bool wrap: hero.home.pillsWrap(width, Theme.textScale)
                width: parent.width
                height: wrap ? flow.height : row.height

                Row {
                    id: row
                    visible: !pills.wrap
                    spacing: 8
                    Repeater {
                        model: pills.wrap ? [] : hero.home.pillTexts
                        delegate: CetPill {
                            required property string modelData
                            width: (pills.width - 24) / 4
                            text: modelData
                        }
                    }
                }
                Flow {
                    id: flow
                    visible: pills.wrap
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: pills.wrap ? hero.home.pillTexts : []
                        delegate: CetPill {
                            required property string modelData
                            text: modelData
                        }
                    }
                }
            }
        }
    }

    // Outside the card's masked layer, over its place in the upper row: the
    // ring turns on every frame, and inside the layer each turn would draw
    // the whole card again.
    CetTotalLearnedStat {
        x: card.x + content.x + upperRow.x + statSlot.x
        y: card.y + content.y + upperRow.y + statSlot.y
        width: statSlot.width
        height: statSlot.height
        total: hero.home.totalLearned
        base: Theme.dark ? Theme.accentColor : "white"
    }
}
