import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// The total of learned words inside the flowing dashed ring, which turns
// once every 14 s.
Item {
    id: stat

    property real total: 0
    property color base: "white"

    implicitWidth: 92
    implicitHeight: 92

    CetDashedRing {
        id: ring
        anchors.fill: parent
        dashColor: Theme.withOpacity(stat.base, Theme.dark ? 0.5 : 0.45)
        dotColor: stat.base

        // Painted once and turned as a whole, on the decorative clock's
        // slow tick.
        rotation: 360 * turn.phase

        DecorativeMotion {
            id: turn
            objectName: "cetRingTurn"
            item: ring
            period: 14000
            slow: true
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 0

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            DsText {
                id: totalText
                objectName: "cetTotalLearned"
                text: Math.floor(stat.total).toString()
                size: 22
                font.weight: Font.Black
                color: stat.base
            }
            DsText {
                anchors.baseline: totalText.baseline
                text: "词"
                size: 11
                font.weight: Font.Bold
                color: stat.base
            }
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "累计已学"
            size: 9.5
            font.weight: Font.DemiBold
            color: stat.base
        }
    }
}
