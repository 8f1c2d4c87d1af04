import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core

Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: Theme.dividerColor
}
