import QtQuick
import Brenmoor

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
            tokens: rightPane.tokens
            state: rightPane.state
        }
    }
    Component {
        id: artifactPane
        ArtifactPane {
            tokens: rightPane.tokens
            state: rightPane.state
        }
    }
    Loader {
        anchors.fill: parent
        active: !!rightPane.tokens && !!rightPane.state
        sourceComponent: rightPane.state.sessionView ? sessionPane : artifactPane
    }
}
