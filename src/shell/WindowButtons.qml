import QtQuick
import Brenmoor.Shell
import Brenmoor.Core
import Brenmoor.Base

// The three window buttons: minimise, toggle maximised, close.
Row {
    id: buttons

    property ThemeTokens tokens: Theme

    height: 38

    WindowButton {
        tokens: buttons.tokens
        icon: "remove"
        label: "最小化"
        onPressed: WindowControls.minimize()
    }
    WindowButton {
        tokens: buttons.tokens
        icon: "crop_square"
        label: "最大化"
        onPressed: WindowControls.toggleMaximized()
    }
    WindowButton {
        tokens: buttons.tokens
        icon: "close"
        label: "关闭"
        hoverColor: "#C42B1C"
        onPressed: WindowControls.close()
    }
}
