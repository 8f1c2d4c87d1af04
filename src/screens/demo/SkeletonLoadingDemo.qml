pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Demo
import Brenmoor.Loading as Loading
import Brenmoor.Core
import Brenmoor.Kit

// Skeleton loading: three course cards that alternate between placeholders
// and content every three seconds.
Item {
    id: demo

    // One placeholder block, pulsing with the demo's shared controller.
    component ShimmerBlock: Loading.ShimmerBox {
        t: skeletonState.shimmer
    }

    SkeletonLoadingDemoState {
        id: skeletonState
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            y: 16
            width: demo.width - 32

            DsText {
                text: "课程列表"
                size: 20
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
            Item { width: 1; height: 12 }

            Repeater {
                model: skeletonState.courses

                Item {
                    id: card

                    required property var modelData
                    required property int index

                    width: column.width
                    height: body.height + 12

                    DsShadow {
                        anchors.fill: body
                        anchors.margins: -extent
                        radius: 16
                        visible: !skeletonState.loading
                        shadows: Theme.cardShadows
                    }

                    Rectangle {
                        id: body
                        width: parent.width
                        height: (skeletonState.loading ? placeholder.height : content.height) + 32
                        radius: 16
                        color: Theme.cardColor

                        // Placeholders while loading.
                        Row {
                            id: placeholder
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 14
                            visible: skeletonState.loading

                            ShimmerBlock {
                                width: 48
                                height: 48
                                radius: 12
                                phase: 0.15 * card.index
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: placeholder.width - 48 - 14
                                spacing: 10
                                ShimmerBlock {
                                    width: parent.width
                                    height: 16
                                    radius: 4
                                    phase: 0.15 * card.index + 0.1
                                }
                                ShimmerBlock {
                                    width: 120
                                    height: 12
                                    radius: 4
                                    phase: 0.15 * card.index + 0.2
                                }
                            }
                        }

                        // The loaded course.
                        Item {
                            id: content
                            x: 16
                            y: 16
                            width: parent.width - 32
                            height: texts.implicitHeight
                            visible: !skeletonState.loading

                            DsIcon {
                                id: bookIcon
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                name: "menu_book_rounded"
                                size: 24
                                color: card.modelData.color
                            }
                            Column {
                                id: texts
                                anchors.left: bookIcon.right
                                anchors.leftMargin: 14
                                anchors.right: chevron.left
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                DsText {
                                    text: card.modelData.name
                                    size: 17
                                    font.weight: Font.DemiBold
                                    color: Theme.textPrimary
                                }
                                DsText {
                                    text: card.modelData.line
                                    size: 13
                                    color: Theme.textSecondary
                                }
                            }
                            DsIcon {
                                id: chevron
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron_right"
                                size: 20
                                color: Theme.textQuaternary
                            }
                        }
                    }
                }
            }
        }
    }
}
