import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// A metric card: icon and label, a large value and a caption of at most two
// lines; tappable ones show a chevron.
Item {
    id: metric

    property string icon
    property color iconColor: Theme.accentColor
    property string label
    property string value
    property string caption
    property bool tappable: false

    signal tapped()

    height: 132

    GlassLite {
        anchors.fill: parent
        radius: 18
    }

    Column {
        x: 18
        y: 16
        width: metric.width - 36
        spacing: 8

        Item {
            width: parent.width
            height: 22

            Row {
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: metric.icon
                    size: 18
                    color: metric.iconColor
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: metric.label
                    size: 13
                    color: Theme.textSecondary
                }
            }
            DsIcon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: metric.tappable
                name: "chevron_right"
                size: 18
                color: Theme.textTertiary
            }
        }
        DsText {
            width: parent.width
            text: metric.value
            size: 26
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        DsText {
            width: parent.width
            text: metric.caption
            size: 12
            color: Theme.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: metric.tappable
        cursorShape: metric.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: metric.tapped()
    }
}
