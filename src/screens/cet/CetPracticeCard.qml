import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// One practice card: an icon box, the title (with an optional badge) and
// the subtitle on a glass panel.
GlassLite {
    id: card

    property string icon
    property string title
    property string subtitle
    property string badge
    property bool softIcon: false

    radius: 22
    padding: 16
    strength: 0.05

    Column {
        width: card.width - 2 * card.padding
        spacing: 0

        Rectangle {
            width: glyph.width + 20
            height: glyph.height + 20
            radius: 12
            color: card.softIcon ? "transparent" : Theme.withOpacity(Theme.accentColor, 0.1)
            Rectangle {
                anchors.fill: parent
                radius: 12
                visible: card.softIcon
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.16) }
                    GradientStop { position: 1.0; color: Theme.withOpacity(Theme.accentColor, 0.1) }
                }
            }
            DsIcon {
                id: glyph
                anchors.centerIn: parent
                name: card.icon
                size: 20
                color: Theme.accentColor
            }
        }
        Item {
            width: 1
            height: 12
        }
        Row {
            spacing: 6
            DsText {
                text: card.title
                size: 15
                font.weight: Font.Bold
            }
            Rectangle {
                visible: card.badge.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 8
                height: badgeText.implicitHeight + 2
                radius: 4
                color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.12)
                DsText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: card.badge
                    size: 9
                    font.weight: Font.ExtraBold
                    color: "#6B7FD7"
                }
            }
        }
        Item {
            width: 1
            height: 3
        }
        DsText {
            width: parent.width
            text: card.subtitle
            size: 12
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
    }
}
