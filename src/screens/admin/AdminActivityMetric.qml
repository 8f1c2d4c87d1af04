import QtQuick
import Brenmoor.Admin
import Brenmoor.Core
import Brenmoor.Kit

// One figure of an activity day: icon, value (shrunk to fit) and label.
Column {
    id: metric

    property string icon
    property string value
    property string label

    spacing: 4
    DsIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: metric.icon
        iconSet: "material"
        size: 20
        color: "#6B7FD7"
    }
    DsText {
        objectName: "metricValue"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, metric.width - 4)
        horizontalAlignment: Text.AlignHCenter
        text: metric.value
        size: 16
        font.weight: Font.DemiBold
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
    }
    DsText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: metric.label
        size: 12
        color: Theme.textSecondary
    }
}
