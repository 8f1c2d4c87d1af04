pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// One note card of the notes list: the check mark in the select mode, the
// pin mark, title and date, two lines of the text, the thumbnails, the
// knowledge-point chip and the tags. Also the face of the flying copy.
GlassLite {
    id: card

    property string title
    property string dateText
    property string preview
    property var images: []
    property bool pinned: false
    property bool hasAtom: false
    property string atomText
    property var tags: []
    property bool selectMode: false
    property bool selected: false
    // A thumbnail was tapped (outside the select mode).
    signal imageTapped(int index)

    readonly property color accent: "#6B7FD7"

    radius: 14
    strength: 0.08
    implicitHeight: body.implicitHeight + 28

    // The select mode's tint and check mark, made only in that mode.
    Repeater {
        model: card.selectMode ? 1 : 0
        delegate: Item {
            anchors.fill: parent
            Rectangle {
                anchors.fill: parent
                radius: card.radius
                color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.05)
                visible: card.selected
            }
            Rectangle {
                x: 14
                y: 16
                width: 22
                height: 22
                radius: 11
                color: card.selected ? card.accent : "transparent"
                border.width: card.selected ? 0 : 1.5
                border.color: Theme.textQuaternary
                Behavior on color { ColorAnimation { duration: 200 } }
                DsIcon {
                    anchors.centerIn: parent
                    name: "check"
                    size: 14
                    color: "white"
                    visible: card.selected
                }
            }
        }
    }

    Column {
        id: body
        x: card.selectMode ? 48 : 16
        y: 14
        width: card.width - x - 16
        spacing: 8

        Item {
            width: body.width
            height: titleText.implicitHeight

            Row {
                id: titleRow
                spacing: 6
                width: parent.width - dateLabel.implicitWidth - 12
                DsIcon {
                    visible: card.pinned
                    anchors.verticalCenter: parent.verticalCenter
                    name: "push_pin"
                    size: 15
                    color: card.accent
                }
                DsText {
                    id: titleText
                    objectName: "noteTitle"
                    width: titleRow.width - (card.pinned ? 21 : 0)
                    text: card.title
                    size: 16
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            DsText {
                id: dateLabel
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.dateText
                size: 12
                color: Theme.textTertiary
            }
        }

        DsText {
            width: body.width
            visible: card.preview.length > 0
            text: card.preview
            size: 14
            color: Theme.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        // The parts below are made only for a note that has them.
        Repeater {
            model: card.images.length > 0 ? 1 : 0
            delegate: Flickable {
                width: body.width
                height: 72
                contentWidth: thumbs.implicitWidth
                interactive: contentWidth > width
                clip: true
                flickableDirection: Flickable.HorizontalFlick

                Row {
                    id: thumbs
                    spacing: 8
                    Repeater {
                        model: card.images
                        delegate: Rectangle {
                            id: thumb
                            required property string modelData
                            required property int index
                            objectName: "noteThumb_" + index
                            width: 72
                            height: 72
                            radius: 10
                            color: Theme.inputBg
                            clip: true

                            NetworkImage {
                                id: picture
                                anchors.fill: parent
                                url: thumb.modelData
                                resolve: true
                                fadeMs: 200
                            }
                            DsSpinner {
                                anchors.centerIn: parent
                                size: 16
                                visible: picture.status === Image.Loading
                                running: visible
                            }
                            DsIcon {
                                anchors.centerIn: parent
                                visible: picture.failed
                                name: "photo"
                                size: 24
                                color: Theme.textQuaternary
                            }
                            TapHandler {
                                enabled: !card.selectMode
                                onTapped: card.imageTapped(thumb.index)
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            model: card.hasAtom ? 1 : 0
            delegate: Rectangle {
                width: Math.min(body.width, atomRow.implicitWidth + 16)
                height: 24
                radius: 12
                color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.1)
                Row {
                    id: atomRow
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "link"; size: 13; color: card.accent }
                    DsText {
                        objectName: "noteAtomChip"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, body.width - 36)
                        text: card.atomText
                        size: 12
                        color: card.accent
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }

        Repeater {
            model: card.tags.length > 0 ? 1 : 0
            delegate: Flow {
                width: body.width
                spacing: 6
                Repeater {
                    model: card.tags
                    delegate: Rectangle {
                        id: tag
                        required property string modelData
                        width: tagText.implicitWidth + 14
                        height: 22
                        radius: 11
                        color: Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.08)
                        DsText {
                            id: tagText
                            anchors.centerIn: parent
                            text: tag.modelData
                            size: 11
                            color: card.accent
                        }
                    }
                }
            }
        }
    }
}
