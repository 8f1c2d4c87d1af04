pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// The practice section's three capsules in the one-column layout: one row
// of equal cells, or stacked when narrow or with large text.
Item {
    id: capsules

    required property CetHomeController home
    readonly property bool stack: home.capsulesStack(width, Theme.textScale)
    readonly property var entries: [
        { name: "fill", icon: "pencil", label: "句子填空", highlight: false },
        { name: "mixed", icon: "bolt", label: "综合测验", highlight: false },
        { name: "speaking", icon: "chat_bubble_2", label: "AI 口语", highlight: true }
    ]

    function activate(name) {
        if (name === "fill")
            home.openFillPractice()
        else if (name === "mixed")
            home.openMixedQuiz()
        else
            home.openSpeaking()
    }

    height: grid.height

    Grid {
        id: grid
        width: parent.width
        columns: capsules.stack ? 1 : 3
        spacing: 12

        Repeater {
            model: capsules.entries

            delegate: SpringPress {
                id: capsule
                required property var modelData
                objectName: "cetPractice_" + modelData.name
                width: capsules.stack ? grid.width : (grid.width - 24) / 3
                height: Math.max(48, label.implicitHeight + 24)
                pressedScale: 0.96
                onTap: capsules.activate(capsule.modelData.name)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    border.width: 0.6
                    border.color: capsule.modelData.highlight ? Theme.withOpacity(Theme.accentColor, 0.3)
                                                              : Theme.withOpacity(Theme.dividerColor, 0.5)
                    color: capsule.modelData.highlight ? "transparent" : Theme.withOpacity(Theme.surfaceElevated, 0.7)

                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 0.6
                        radius: height / 2
                        visible: capsule.modelData.highlight
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.16) }
                            GradientStop { position: 1.0; color: Theme.withOpacity(Theme.accentColor, 0.1) }
                        }
                    }

                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        DsIcon {
                            id: glyph
                            anchors.verticalCenter: parent.verticalCenter
                            name: capsule.modelData.icon
                            size: 15
                            color: capsule.modelData.highlight ? Theme.accentColor : Theme.textSecondary
                        }
                        DsText {
                            id: label
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, capsule.width - 24 - glyph.width - 6)
                            text: capsule.modelData.label
                            size: 12
                            font.weight: Font.Bold
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
