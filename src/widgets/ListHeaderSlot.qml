pragma ComponentBehavior: Bound
import QtQuick

// The header a BoundListView makes: its `headerContent`.
ListPartSlot {
    content: (ListView.view as BoundListView)?.headerContent ?? null
}
