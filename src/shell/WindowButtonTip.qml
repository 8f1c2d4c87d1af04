import QtQuick
import QtQuick.Controls.Basic

// A window button's label as its tooltip, half a second into a hover. Its
// own file, loaded with the button's first hover (see WindowButton).
Item {
    id: tip

    property bool shown: false
    property string text

    ToolTip.visible: tip.shown
    ToolTip.delay: 500
    ToolTip.text: tip.text
}
