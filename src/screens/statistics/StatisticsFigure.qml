import QtQuick
import Brenmoor.Statistics
import Brenmoor.Core
import Brenmoor.Kit

// A label over a bold value, optionally a small note under it.
Column {
    id: figure

    property string label
    property string value
    property string note

    spacing: 4

    DsText {
        text: figure.label
        size: 12
        color: Theme.textSecondary
    }
    DsText {
        text: figure.value
        size: 17
        font.weight: Font.Bold
    }
    DsText {
        visible: figure.note !== ""
        text: figure.note
        size: 11
        color: Theme.textTertiary
    }
}
