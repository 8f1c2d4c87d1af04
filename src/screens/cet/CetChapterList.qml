pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// The stage's main chapters: skeletons while loading, a note when the stage
// has none, else one card per chapter with the expanded one's lessons under
// it.
Column {
    id: list

    required property CetHomeController home
    readonly property color accent: Theme.accentColor

    spacing: 12

    // Skeletons while loading.
    Repeater {
        model: list.home.loading ? 3 : 0
        delegate: GlassLite {
            required property int index
            objectName: "cetChapterSkeleton"
            width: list.width
            radius: 16
            padding: 16
            strength: 0.05

            Row {
                spacing: 14
                Rectangle {
                    width: 48
                    height: 48
                    radius: 24
                    color: Theme.withOpacity(Theme.dividerColor, 0.35)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    Rectangle {
                        width: 90
                        height: 12
                        radius: 6
                        color: Theme.withOpacity(Theme.dividerColor, 0.4)
                    }
                    Rectangle {
                        width: 140
                        height: 9
                        radius: 6
                        color: Theme.withOpacity(Theme.dividerColor, 0.3)
                    }
                }
            }
        }
    }

    // No chapters for this stage.
    Rectangle {
        objectName: "cetChaptersEmpty"
        visible: !list.home.loading && list.home.chapters.length === 0
        width: list.width
        height: emptyText.implicitHeight + 40
        radius: 22
        color: Theme.surfaceElevated

        DsText {
            id: emptyText
            anchors.centerIn: parent
            width: parent.width - 40
            text: "该阶段内容尚未开放"
            size: 13
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        model: list.home.loading ? [] : list.home.chapters

        delegate: StaggerFadeSlide {
            id: entry
            required property int index
            required property var modelData
            readonly property bool expanded: !modelData.isWords && list.home.expandedKey === modelData.key
            width: list.width
            height: entryColumn.height

            Column {
                id: entryColumn
                width: entry.width

                SpringPress {
                    objectName: "cetChapter_" + entry.modelData.key
                    width: entry.width
                    height: card.height
                    pressedScale: 0.96
                    onTap: list.home.tapChapter(entry.modelData.key)

                    GlassLite {
                        id: card
                        width: parent.width
                        radius: 16
                        padding: 16
                        strength: entry.expanded ? 0.14 : 0.05

                        Item {
                            width: card.width - 32
                            height: 48

                            CetProgressRing {
                                id: ring
                                width: 48
                                height: 48
                                progress: entry.modelData.progress
                                color: list.accent

                                DsIcon {
                                    anchors.centerIn: parent
                                    name: list.home.chapterIcon(entry.modelData.key, entry.modelData.complete)
                                    iconSet: "material"
                                    size: entry.modelData.complete ? 18 : 20
                                    color: list.accent
                                }
                            }
                            Column {
                                anchors.left: ring.right
                                anchors.leftMargin: 14
                                anchors.right: trailing.left
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                DsText {
                                    width: parent.width
                                    text: entry.modelData.name
                                    size: 17
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                DsText {
                                    objectName: "cetChapterProgress_" + entry.modelData.key
                                    width: parent.width
                                    text: entry.modelData.progressText
                                    size: 12
                                    color: Theme.textSecondary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                            Item {
                                id: trailing
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: entry.modelData.isWords ? action.width : 16
                                height: entry.modelData.isWords ? action.height : 16

                                Rectangle {
                                    id: action
                                    visible: entry.modelData.isWords
                                    width: actionText.implicitWidth + 24
                                    height: actionText.implicitHeight + 14
                                    radius: height / 2
                                    color: Theme.withOpacity(list.accent, 0.12)
                                    DsText {
                                        id: actionText
                                        objectName: "cetWordsAction"
                                        anchors.centerIn: parent
                                        text: entry.modelData.actionText
                                        size: 12
                                        font.weight: Font.Bold
                                        color: list.accent
                                    }
                                }
                                DsIcon {
                                    objectName: "cetChevron_" + entry.modelData.key
                                    visible: !entry.modelData.isWords
                                    anchors.centerIn: parent
                                    name: "chevron_down"
                                    size: 16
                                    color: Theme.textSecondary
                                    rotation: entry.expanded ? 180 : 0
                                    Behavior on rotation {
                                        NumberAnimation { duration: 240; easing: Motion.pageCover }
                                    }
                                }
                            }
                        }
                    }
                }

                // The expanded chapter's lessons.
                Repeater {
                    model: entry.expanded ? 1 : 0
                    delegate: CetLessonArea {
                        width: entry.width
                        home: list.home
                    }
                }
            }
        }
    }
}
