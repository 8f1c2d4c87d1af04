pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Kit

// Stands in for a screen that the app does not have yet: its name and the
// arguments the router made for it.
Rectangle {
    id: page

    property string screenName
    property var args: ({})
    // Forces the dark theme (the workbench's stand-in).
    property bool dark: Theme.dark

    ThemeTokens {
        id: tokens
        dark: page.dark
        themeColor: Theme.themeColor
        textScale: Theme.textScale
    }

    readonly property var argLines: {
        const lines = []
        const a = page.args || {}
        for (const key of Object.keys(a).sort())
            lines.push(key + ": " + JSON.stringify(a[key]))
        return lines
    }

    color: "transparent"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 10

        DsIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "construction"
            size: 40
            color: tokens.textQuaternary
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.screenName
            size: 22
            font.weight: Font.DemiBold
            color: tokens.textStrong
        }
        Repeater {
            model: page.argLines
            DsText {
                required property string modelData
                width: parent ? parent.width : 0
                text: modelData
                size: 13
                font.family: "monospace"
                color: tokens.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
            }
        }
    }
}
