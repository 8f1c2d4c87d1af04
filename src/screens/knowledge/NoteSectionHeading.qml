pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// A section heading of the notes list ("置顶" and the months), made by the
// list from this file: a bound page's own section component is not made on
// Qt 6.4.
Item {
    id: heading

    required property string section

    width: ListView.view ? ListView.view.width : 0
    height: 34

    DsText {
        objectName: "sectionHeader"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        text: heading.section
        size: 13
        font.weight: Font.DemiBold
        color: Theme.textTertiary
    }
}
