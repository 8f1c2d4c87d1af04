import QtQuick
import Brenmoor

Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: Theme.dividerColor
}
