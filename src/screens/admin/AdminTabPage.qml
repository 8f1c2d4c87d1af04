import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// One tab of the dashboard: the indicator while loading, the empty or
// failure text when there is nothing, otherwise a pullable column of cards
// under an optional header. A pull past the top runs `refresh`.
Item {
    id: tab

    property bool loading: false
    property bool empty: true
    property string emptyText
    property string header
    default property alias items: column.data
    signal refresh()

    DsSpinner {
        objectName: "tabLoading"
        anchors.centerIn: parent
        visible: tab.loading
        running: visible
        color: "#6B7FD7"
        size: 26
    }
    DsText {
        objectName: "tabEmpty"
        anchors.centerIn: parent
        visible: !tab.loading && tab.empty
        text: tab.emptyText
        size: 15
        color: Theme.textTertiary
    }
    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !tab.loading && !tab.empty
        clip: true
        contentWidth: width
        contentHeight: Math.max(body.implicitHeight + 40, height + 1)
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick

        property bool armed: false
        onContentYChanged: {
            if (dragging && contentY < -64)
                armed = true
        }
        onDraggingChanged: {
            if (!dragging && armed) {
                armed = false
                tab.refresh()
            }
        }

        Column {
            id: body
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 32, 880)
            spacing: 12
            DsText {
                visible: tab.header.length > 0
                text: tab.header
                size: 17
                font.weight: Font.DemiBold
            }
            Column {
                id: column
                width: parent.width
                spacing: 12
            }
        }
        ScrollBar.vertical: ScrollBar {}
    }
}
