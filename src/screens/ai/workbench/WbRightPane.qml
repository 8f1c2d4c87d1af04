pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Ai
import Brenmoor.Core

// The right pane: the session pane while the session view is chosen,
// otherwise the artifact pane. Switching builds the chosen pane afresh.
Item {
    id: rightPane

    // Plain properties: the panes inside are made only once both are set.
    property ThemeTokens tokens: null
    property AchengWorkbenchState state: null

    clip: true

    Component {
        id: sessionPane
        WbSessionPane {
            width: rightPane.width
            height: rightPane.height
            tokens: rightPane.tokens
            state: rightPane.state
        }
    }
    Component {
        id: artifactPane
        ArtifactPane {
            width: rightPane.width
            height: rightPane.height
            tokens: rightPane.tokens
            state: rightPane.state
        }
    }
    Repeater {
        model: !!rightPane.tokens && !!rightPane.state ? 1 : 0
        delegate: rightPane.state && rightPane.state.sessionView ? sessionPane : artifactPane
    }
}
