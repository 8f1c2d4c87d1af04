import QtQuick
import Brenmoor.Home

// One section of the home with its staggered entrance: while the section
// controller moves from `begin` to `end` it fades in and rises from 0.15 of
// its own height below its place.
Item {
    id: section

    required property HomeController home
    property real begin: 0
    property real end: 1
    default property alias content: holder.data

    readonly property real progress: section.home.sectionController.value

    width: parent ? parent.width : 0
    implicitHeight: holder.implicitHeight
    height: implicitHeight
    opacity: section.home.sectionOpacity(section.progress, section.begin, section.end)

    Column {
        id: holder
        width: section.width
        y: section.home.sectionOffset(section.progress, section.begin, section.end) * section.height
    }
}
