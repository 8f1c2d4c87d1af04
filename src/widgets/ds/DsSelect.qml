pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core

// The kit's drop-down over a list of texts: framed like DsTextField, with a
// chevron at the end; its list opens below it on the elevated surface, the
// current choice in the primary colour with a check mark (DsSelectChoice).
ComboBox {
    id: select

    readonly property color outline: Theme.dark ? Theme.cardBorderColor : Theme.dividerColor

    implicitHeight: 48
    leftPadding: 14
    rightPadding: 40
    font.pixelSize: Theme.textSize(15, Theme.textScale)
    font.family: Theme.fontFamily

    background: Rectangle {
        radius: 12
        color: Theme.inputBg
        border.width: select.activeFocus || select.popup.visible ? 2 : 1
        border.color: select.activeFocus || select.popup.visible ? Theme.primary : select.outline
    }
    contentItem: Text {
        text: select.displayText
        font: select.font
        color: Theme.textPrimary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: DsIcon {
        x: select.width - width - 14
        y: (select.height - height) / 2
        name: "chevron_down"
        size: 20
        color: Theme.textTertiary
        rotation: select.popup.visible ? 180 : 0
        Behavior on rotation {
            NumberAnimation { duration: 160; easing: Motion.pageCover }
        }
    }
    popup: Popup {
        y: select.height + 6
        width: select.width
        padding: 6
        contentItem: Column {
            Repeater {
                model: select.model
                delegate: DsSelectChoice {
                    objectName: select.objectName + "Choice_" + index
                    width: select.width - 12
                    current: select.currentIndex === index
                    onPicked: (at) => {
                        select.currentIndex = at
                        select.activated(at)
                        select.popup.close()
                    }
                }
            }
        }
        background: Item {
            DsShadow {
                anchors.fill: parent
                anchors.margins: -extent
                radius: 12
                shadows: Theme.elev2
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.surfaceElevated
                border.width: 1
                border.color: select.outline
            }
        }
    }
}
