import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// A full-width separator line in the theme's divider colour.
Rectangle {
    implicitWidth: parent ? parent.width : 0
    implicitHeight: 0.6
    color: Theme.dividerColor
}
