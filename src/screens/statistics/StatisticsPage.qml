import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// One tab page: a vertical list of cards, centred and at most 920 px wide,
// 14 apart, that can always be pulled; a pull past the threshold refreshes.
// Each page keeps its own scroll position.
Flickable {
    id: page

    property StatisticsScreenState stats
    default property alias items: column.data
    readonly property real pullThreshold: 64
    property bool armed: false

    contentWidth: width
    contentHeight: column.height + 40
    boundsBehavior: Flickable.DragOverBounds
    flickableDirection: Flickable.VerticalFlick
    clip: true

    onContentYChanged: {
        if (dragging && contentY < -pullThreshold)
            armed = true
    }
    onDraggingChanged: {
        if (!dragging && armed) {
            armed = false
            if (stats)
                stats.refresh()
        }
    }

    Item {
        id: pullIndicator
        width: page.width
        height: 36
        y: page.stats && page.stats.refreshing ? -4 : -height
        visible: page.contentY < -8 || (page.stats !== null && page.stats.refreshing)

        DsSpinner {
            anchors.centerIn: parent
            color: Theme.accentColor
            running: pullIndicator.visible
        }
    }

    Column {
        id: column
        width: Math.min(920, page.width - 32)
        x: (page.width - width) / 2
        y: page.stats && page.stats.refreshing ? 40 : 12
        spacing: 14

        Behavior on y {
            NumberAnimation {
                duration: 180
            }
        }
    }

    ScrollBar.vertical: ScrollBar {}
}
