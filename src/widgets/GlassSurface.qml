import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A glass panel: translucent fill, a 1-px border in the card border colour
// and the card shadows, with the content inside the paddings and the whole
// inside `margin`.
GlassPanel {
    fill: KitStyle.glassSurfaceFill(Theme.dark)
    borderColor: Theme.cardBorderColor
    shadows: Theme.cardShadows
}
