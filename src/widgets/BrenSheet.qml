import QtQuick
import Brenmoor.Kit

// The surface of every bottom sheet: a raised surface in `color` (the
// scaffold background when none is given) with top corners of radius 28.
BrenArcSurface {
    topRadius: 28
    bottomRadius: 0
    elevation: 12
    padding: 0
}
