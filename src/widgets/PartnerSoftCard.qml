import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The soft card of the study-buddy pages (`PartnerStyle.softCard`): a
// rounded box, dark or white by theme, with a hairline border.
Rectangle {
    readonly property var decoration: PartnerStyle.softCard(Theme.dark)

    color: decoration.color
    border.color: decoration.borderColor
    border.width: decoration.borderWidth
    radius: decoration.radius
}
