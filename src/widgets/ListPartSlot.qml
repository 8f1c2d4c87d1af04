pragma ComponentBehavior: Bound
import QtQuick

// A header or footer of a BoundListView: takes in `content`, an item the
// page declared, and takes its size. The item outlives the part (the list
// makes its parts anew when it needs to; the next part takes it in again).
Item {
    id: slot

    property Item content

    width: content ? content.width : 0
    height: content ? content.height : 0
    onContentChanged: {
        if (slot.content)
            slot.content.parent = slot
    }
}
