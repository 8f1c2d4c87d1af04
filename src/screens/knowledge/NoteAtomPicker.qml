pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Knowledge
import Brenmoor.Core
import Brenmoor.Kit

// The knowledge-point picker over the note editor: subject pills (with two
// or more subjects), the points of the selected subject under their
// chapters, and "不关联". A tap outside closes it without an answer.
Item {
    id: popup

    property NoteEditorState editor: null
    property AtomPickerState picker: null
    readonly property color accent: "#6B7FD7"

    onPickerChanged: {
        if (picker)
            picker.start()
    }

    Rectangle {
        id: barrier
        objectName: "pickerBarrier"
        anchors.fill: parent
        color: "#55000000"
        // Takes every press the panel leaves, so nothing beneath sees it;
        // only a click outside the panel closes it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
            onClicked: mouse => {
                if (mouse.button !== Qt.LeftButton)
                    return
                const at = pickerPanel.mapFromItem(barrier, mouse.x, mouse.y)
                if (popup.editor && (at.x < 0 || at.y < 0 || at.x > pickerPanel.width || at.y > pickerPanel.height))
                    popup.editor.closePicker()
            }
        }
    }

    BrenSheet {
        id: pickerPanel
        objectName: "pickerPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 640)
        height: Math.min(parent.height * 0.72, Math.max(260, content.implicitHeight + 120))

        Column {
            id: head
            x: 20
            y: 18
            width: parent.width - 40
            spacing: 12

            Item {
                width: head.width
                height: 28
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "关联目标课程库知识点"
                    size: 17
                    font.weight: Font.DemiBold
                }
                DsText {
                    objectName: "unlinkButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "不关联"
                    color: "#C75B5B"
                    size: 15
                    TapHandler {
                        onTapped: {
                            if (popup.picker)
                                popup.picker.unlink()
                        }
                    }
                }
            }

            Flickable {
                objectName: "subjectPills"
                visible: popup.picker !== null && popup.picker.showPills
                width: head.width
                height: visible ? 34 : 0
                contentWidth: pills.implicitWidth
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                Row {
                    id: pills
                    spacing: 8
                    Repeater {
                        model: popup.picker ? popup.picker.subjects : []
                        delegate: Rectangle {
                            id: pill
                            required property string modelData
                            readonly property bool chosen: popup.picker !== null && popup.picker.selectedSubject === modelData
                            objectName: "pill_" + modelData
                            width: pillText.implicitWidth + 24
                            height: 32
                            radius: 16
                            color: chosen ? popup.accent : Theme.inputBg
                            DsText {
                                id: pillText
                                anchors.centerIn: parent
                                text: pill.modelData
                                size: 13
                                color: pill.chosen ? "white" : Theme.textSecondary
                            }
                            TapHandler {
                                onTapped: popup.picker.selectSubject(pill.modelData)
                            }
                        }
                    }
                }
            }
        }

        Item {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: head.bottom
            anchors.bottom: parent.bottom
            anchors.margins: 20
            anchors.topMargin: 12

            DsSpinner {
                objectName: "pickerLoading"
                anchors.centerIn: parent
                visible: popup.picker !== null && popup.picker.loading
                running: visible
            }
            DsText {
                objectName: "pickerEmpty"
                anchors.centerIn: parent
                visible: popup.picker !== null && !popup.picker.loading && popup.picker.empty
                text: "这个科目还没有目标课程库内容"
                color: Theme.textSecondary
            }
            ListView {
                id: content
                objectName: "pointList"
                anchors.fill: parent
                visible: popup.picker !== null && !popup.picker.loading && !popup.picker.empty
                clip: true
                model: popup.picker ? popup.picker.rows : null
                implicitHeight: contentHeight
                delegate: Item {
                    id: row
                    required property bool isHeading
                    required property string text
                    required property int point
                    required property bool current
                    width: content.width
                    height: isHeading ? 34 : 42

                    DsText {
                        visible: row.isHeading
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 6
                        text: row.text
                        size: 13
                        font.weight: Font.Bold
                        color: Theme.textTertiary
                    }
                    Rectangle {
                        objectName: "point_" + row.point
                        visible: !row.isHeading
                        anchors.fill: parent
                        anchors.topMargin: 2
                        anchors.bottomMargin: 2
                        radius: 10
                        color: row.current ? Qt.rgba(0x6B / 255, 0x7F / 255, 0xD7 / 255, 0.14) : "transparent"
                        DsText {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 24
                            text: row.text
                            color: row.current ? popup.accent : Theme.textPrimary
                            elide: Text.ElideRight
                        }
                        TapHandler {
                            enabled: !row.isHeading
                            onTapped: popup.picker.choosePoint(row.point)
                        }
                    }
                }
            }
        }
    }
}
