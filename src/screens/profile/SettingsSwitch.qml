import QtQuick
import Brenmoor.Profile
import Brenmoor.Core

// The settings page's switch: it shows `checked` as given and asks for the
// other value with `toggled`; the page decides what is stored.
Item {
    id: control

    property bool checked
    property color checkedColor: Theme.accentColor
    signal toggled(bool value)

    implicitWidth: 46
    implicitHeight: 28

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: control.toggled(!control.checked)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? control.checkedColor : Theme.inputBg
        border.width: control.checked ? 0 : 1
        border.color: Theme.dividerColor
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    Rectangle {
        width: 24
        height: 24
        radius: 12
        y: 2
        x: control.checked ? control.width - width - 2 : 2
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.08)
        Behavior on x { NumberAnimation { duration: 200 } }
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: control.toggled(!control.checked)
    }
}
