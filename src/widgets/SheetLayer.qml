pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// Draws the open bottom sheets over the pages, the newest on top. A sheet
// rises from the bottom edge (or floats its request's inset above it, in
// its request's colour) on a dimmed barrier; a tap on the barrier,
// Escape or a drag down by more than a quarter of its height (or a quick
// flick) dismisses it. A sheet sized by a share of the height (its
// request's extent) is first resized by the drag, within its range; only
// the part of a drag below its smallest size moves it towards dismissal.
Item {
    id: sheetLayer

    anchors.fill: parent
    z: 700

    Component.onCompleted: SheetHost.attachPresenter()
    Component.onDestruction: SheetHost.detachPresenter()

    Repeater {
        model: SheetHost

        Item {
            id: entry

            required property SheetRequest request
            required property int index

            anchors.fill: parent
            z: index
            focus: index === SheetHost.count - 1

            Keys.onEscapePressed: entry.request.userDismiss()

            Rectangle {
                objectName: "sheetBarrier"
                anchors.fill: parent
                color: "black"
                opacity: 0.32 * panel.shown

                MouseArea {
                    anchors.fill: parent
                    onClicked: entry.request.userDismiss()
                }
            }

            BrenSheet {
                id: panel
                objectName: "sheetPanel"

                property real shown: 0
                property real dragOffset: 0
                readonly property real inset: entry.request.inset
                readonly property real maxHeight: sheetLayer.height * 0.88 - inset
                readonly property real available: sheetLayer.height - inset

                color: entry.request.surfaceColor.valid ? entry.request.surfaceColor : Theme.bgSurface
                width: Math.min(sheetLayer.width - 2 * inset, 760)
                height: entry.request.sizedByExtent ? entry.request.extent * available
                                                    : Math.min(loader.implicitHeight, maxHeight)
                x: (sheetLayer.width - width) / 2
                y: sheetLayer.height - (height + inset) * shown + dragOffset

                Component.onCompleted: shown = 1
                Behavior on shown { NumberAnimation { duration: 260; easing: Motion.pageCover } }
                Behavior on dragOffset {
                    enabled: !drag.active && !resize.dragging
                    NumberAnimation { duration: 200; easing: Motion.pageCover }
                }

                // Taps on the sheet stay on the sheet.
                MouseArea {
                    anchors.fill: parent
                }

                Loader {
                    id: loader
                    width: panel.width
                    height: panel.height
                    Component.onCompleted: setSource(entry.request.source, entry.request.properties)
                }

                // The top strip (the drag handle and the header) drags the
                // sheet; the content below keeps its own scrolling.
                Item {
                    id: grip
                    objectName: "sheetGrip"
                    width: panel.width
                    height: 56

                    DragHandler {
                        id: drag
                        enabled: !entry.request.sizedByExtent
                        target: null
                        xAxis.enabled: false
                        onTranslationChanged: panel.dragOffset = Math.max(0, translation.y)
                        onActiveChanged: {
                            if (active)
                                return
                            if (entry.request.dismissible
                                    && (panel.dragOffset > panel.height / 4 || centroid.velocity.y > 900))
                                entry.request.userDismiss()
                            else
                                panel.dragOffset = 0
                        }
                    }

                    // A sheet sized by its extent: a mouse area rather than
                    // a drag handler, as it holds on to the press, so that a
                    // page's list under the sheet (whose rows' handlers see
                    // the press too) cannot take the drag over. The request
                    // decides the size and the dismissal.
                    MouseArea {
                        id: resize
                        objectName: "sheetResizeGrip"
                        anchors.fill: parent
                        enabled: entry.request.sizedByExtent
                        preventStealing: true

                        property real pressY: 0
                        property bool dragging: false

                        onPressed: (mouse) => {
                            pressY = mapToItem(null, mouse.x, mouse.y).y
                            dragging = false
                            entry.request.beginExtentDrag()
                        }
                        onPositionChanged: (mouse) => {
                            const dy = mapToItem(null, mouse.x, mouse.y).y - pressY
                            if (!dragging && Math.abs(dy) < Qt.styleHints.startDragDistance)
                                return
                            dragging = true
                            panel.dragOffset = entry.request.dragExtent(dy, panel.available)
                        }
                        onReleased: {
                            const wasDragging = dragging
                            dragging = false
                            if (wasDragging && entry.request.endExtentDrag(panel.height))
                                entry.request.userDismiss()
                            else
                                panel.dragOffset = 0
                        }
                        onCanceled: {
                            dragging = false
                            panel.dragOffset = 0
                        }
                    }
                }

            }
        }
    }
}
