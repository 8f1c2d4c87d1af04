import QtQuick
import QtQuick.Window
import Brenmoor.Core
import Brenmoor.Base

// The app's one native window. The boot applies the start options (size,
// centring, minimum size, title, no native title bar), attaches the root
// app and shows the window. Without a native frame the window's edges
// resize it.
Window {
    id: window

    width: 1440
    height: 900
    minimumWidth: 1100
    minimumHeight: 700
    visible: false
    title: "Brenmoor"
    color: Theme.bgSurface
    // The controls' tooltips draw from the palette: themed, not white in
    // the dark theme.
    palette.toolTipBase: Theme.surfaceElevated
    palette.toolTipText: Theme.textPrimary

    component EdgeGrip: MouseArea {
        property int edges: 0

        z: 10000
        acceptedButtons: Qt.LeftButton
        onPressed: WindowControls.startResize(edges)
    }

    readonly property bool resizable: window.visibility === Window.Windowed
    readonly property int grip: 5

    EdgeGrip {
        enabled: window.resizable
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: window.grip; rightMargin: window.grip }
        height: window.grip
        edges: Qt.TopEdge
        cursorShape: Qt.SizeVerCursor
    }
    EdgeGrip {
        enabled: window.resizable
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: window.grip; rightMargin: window.grip }
        height: window.grip
        edges: Qt.BottomEdge
        cursorShape: Qt.SizeVerCursor
    }
    EdgeGrip {
        enabled: window.resizable
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; topMargin: window.grip; bottomMargin: window.grip }
        width: window.grip
        edges: Qt.LeftEdge
        cursorShape: Qt.SizeHorCursor
    }
    EdgeGrip {
        enabled: window.resizable
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom; topMargin: window.grip; bottomMargin: window.grip }
        width: window.grip
        edges: Qt.RightEdge
        cursorShape: Qt.SizeHorCursor
    }
    EdgeGrip {
        enabled: window.resizable
        anchors { left: parent.left; top: parent.top }
        width: window.grip; height: window.grip
        edges: Qt.TopEdge | Qt.LeftEdge
        cursorShape: Qt.SizeFDiagCursor
    }
    EdgeGrip {
        enabled: window.resizable
        anchors { right: parent.right; top: parent.top }
        width: window.grip; height: window.grip
        edges: Qt.TopEdge | Qt.RightEdge
        cursorShape: Qt.SizeBDiagCursor
    }
    EdgeGrip {
        enabled: window.resizable
        anchors { left: parent.left; bottom: parent.bottom }
        width: window.grip; height: window.grip
        edges: Qt.BottomEdge | Qt.LeftEdge
        cursorShape: Qt.SizeBDiagCursor
    }
    EdgeGrip {
        enabled: window.resizable
        anchors { right: parent.right; bottom: parent.bottom }
        width: window.grip; height: window.grip
        edges: Qt.BottomEdge | Qt.RightEdge
        cursorShape: Qt.SizeFDiagCursor
    }
}
