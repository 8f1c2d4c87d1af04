import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// The product's round mark: "猫" on a pale blue circle of 26 px.
Rectangle {
    width: 26
    height: 26
    radius: 13
    color: KitStyle.brandMarkCircle(Theme.dark)

    DsText {
        anchors.centerIn: parent
        text: "猫"
        size: 26 * 0.44
        font.weight: Font.Bold
        lineHeight: 1.0
        color: KitStyle.brandMarkText(Theme.dark)
    }
}
