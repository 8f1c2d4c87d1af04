import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The light glass panel, the most used card surface: a translucent fill
// whose opacity follows `strength`, a 1-px border, and in a light theme one
// soft shadow. The content sits inside the paddings; the panel inside
// `margin`.
GlassPanel {
    property real strength: 0.2

    fill: KitStyle.glassLiteFill(Theme.dark, strength)
    borderColor: KitStyle.glassLiteBorder(Theme.dark)
    shadows: KitStyle.glassLiteShadows(Theme.dark)
}
