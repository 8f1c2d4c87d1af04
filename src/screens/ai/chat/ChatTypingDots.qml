pragma ComponentBehavior: Bound

import QtQuick
import Brenmoor.Ai
import Brenmoor.Core

// Three accent dots, each fading in once from 0.3 when first drawn.
Row {
    id: dots

    property ThemeTokens tokens: Theme

    spacing: 2
    height: 16

    Repeater {
        model: 3
        delegate: Rectangle {
            // Not anchored: a delegate is made before the row takes it.
            y: (dots.height - height) / 2
            width: 7
            height: 7
            radius: 3.5
            color: dots.tokens.accentColor
            NumberAnimation on opacity {
                from: 0.3
                to: 1
                duration: 600
            }
        }
    }
}
