pragma ComponentBehavior: Bound
import QtQuick

// The footer a BoundListView makes: its `footerContent`.
ListPartSlot {
    content: (ListView.view as BoundListView)?.footerContent ?? null
}
