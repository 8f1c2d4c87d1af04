import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// A small note in the secondary colour.
DsText {
    width: parent ? parent.width : 0
    wrapMode: Text.Wrap
    size: 12
    color: Theme.textSecondary
}
