pragma ComponentBehavior: Bound
import QtQuick

// A ListView for a page with `pragma ComponentBehavior: Bound`. Qt 6.4 does
// not make a bound file's own header, footer or section components (it only
// warns "Component is not ready"), so such a page hands over the header's
// and footer's content as items, declared in the page where its ids are in
// reach:
//
//   BoundListView {
//       id: list
//       headerContent: Column { width: list.width; … }
//       delegate: …
//   }
//
// and the list shows each in a part made from a file of its own
// (ListHeaderSlot, ListFooterSlot), which takes the item in and takes its
// size. A section heading is a file of its own too
// (`section.delegate: Qt.createComponent("…Heading.qml", Component.PreferSynchronous, list)`,
// the list its parent, as for the header and footer below), with a
// `required property string section`; it reaches the page's state through
// `ListView.view` and `sectionSource`.
ListView {
    id: view

    // The items shown at the head and the foot of the list.
    property Item headerContent
    property Item footerContent
    // What the section headings read (the page's state), for their own
    // cast: `(ListView.view as BoundListView)?.sectionSource as …`.
    property QtObject sectionSource
    // Whether some of the footer lies within the view: what turns there (a
    // spinner under the last row) turns only while it can be seen.
    readonly property bool footerInView: footerItem !== null && footerItem.visible
        && footerItem.y < contentY + height && footerItem.y + footerItem.height > contentY

    // Each part's component has the list as its parent: the list keeps only a
    // plain pointer to its header, footer and section components, and one
    // that script alone holds is deleted by the next garbage collection while
    // the list still makes parts from it.
    header: view.headerContent ? Qt.createComponent("ListHeaderSlot.qml", Component.PreferSynchronous, view) : null
    footer: view.footerContent ? Qt.createComponent("ListFooterSlot.qml", Component.PreferSynchronous, view) : null
}
