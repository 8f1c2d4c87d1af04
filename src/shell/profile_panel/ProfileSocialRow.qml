pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// Buddies, following, followers and achievements as four counts in one
// glass card; each opens its list.
Item {
    id: social

    required property ProfilePanelState panelState
    readonly property int phase: panelState.summaryPhase

    implicitHeight: phase === ProfilePanelState.Ready ? 76 : (phase === ProfilePanelState.Loading ? 56 : 0)

    GlassSurface {
        visible: social.phase === ProfilePanelState.Ready
        anchors.fill: parent
        radius: 18
        Row {
            anchors.fill: parent
            Repeater {
                // The cells are fixed; only their counts follow the summary, so
                // a refreshed summary keeps the cells (and a press on one).
                model: [
                    { "label": "搭子", "route": "/dazi", "extra": undefined },
                    { "label": "关注", "route": "/community/follow-list", "extra": undefined },
                    { "label": "粉丝", "route": "/community/follow-list", "extra": { "type": "followers" } },
                    { "label": "成就", "route": "/achievements", "extra": undefined }
                ]
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    objectName: "socialCell_" + index
                    width: social.width / 4
                    height: social.height
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Column {
                        anchors.centerIn: parent
                        spacing: 4
                        DsText {
                            objectName: "socialCount"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: {
                                const s = social.panelState.summary;
                                return [s.partnerText, s.followingText, s.followerText, s.achievementText][cell.index];
                            }
                            size: 18
                            font.weight: Font.Bold
                            color: Theme.textStrong
                        }
                        DsText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: cell.modelData.label
                            size: 12
                            color: Theme.textSecondary
                        }
                    }
                    Rectangle {
                        visible: cell.index > 0
                        y: 18
                        width: 1
                        height: parent.height - 36
                        color: Theme.dividerColor
                    }
                    TapHandler {
                        onTapped: social.panelState.open(cell.modelData.route, cell.modelData.extra)
                    }
                }
            }
        }
    }
}
