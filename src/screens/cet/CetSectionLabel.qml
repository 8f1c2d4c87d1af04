import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// A section label of the lesson page: small, extra bold and letter-spaced.
DsText {
    size: 13
    font.weight: Font.ExtraBold
    font.letterSpacing: 1
    color: Theme.textSecondary
}
