/*
 * Only compile-time constants live here, with no state: each pair holds the dark value first and
 * the light one second.
 */
#pragma once

#include "design/colors.h"

namespace bm {

// Colour tokens of the assistant workbench, its focus ring and the toast.
// Each is a fixed dark/light pair.
struct WorkbenchTokens {
    static constexpr colors::Pair wText{0xFFF2EFF1, 0xFF3F3F43};
    static constexpr colors::Pair wTextSecondary{0xFFC9C3C9, 0xFF6E6E73};
    static constexpr colors::Pair wTextTertiary{0xFF9B949A, 0xFF8A8A8E};
    static constexpr colors::Pair wTextDisabled{0xFF6E686D, 0xFFB3AEAA};
    static constexpr colors::Pair wAccentText{0xFFA9B6EA, 0xFF5666C4};
    static constexpr colors::Pair wPaper{0xFF141315, 0xFFF7F4F1};
    static constexpr colors::Pair wPanel{0xFF1A181B, 0xFFFBF9F7};
    static constexpr colors::Pair wRaised{0xFF29262A, 0xFFFFFDFB};
    static constexpr colors::Pair wInset{0xFF211E22, 0xFFF1EDE9};
    static constexpr colors::Pair wEditor{0xFF1E1C1F, 0xFFFFFEFC};
    // Translucent in both themes, about 18% (0x2E) in dark and 10% (0x1A) in light, so the surface
    // beneath shows through.
    static constexpr colors::Pair wSelected{0x2E8B9BE3, 0x1A6B7FD7};
    // White at low alpha lightens a dark surface; a dark blue at low alpha darkens a light one.
    static constexpr colors::Pair wBorder{0x1AFFFFFF, 0x121A1A2E};
    static constexpr colors::Pair wBorderStrong{0x29FFFFFF, 0x1F1A1A2E};
    static constexpr colors::Pair wSuccess{0xFF55C286, 0xFF3E9B63};
    static constexpr colors::Pair wDanger{0xFFE08A8A, 0xFFC75B5B};
};

} // namespace bm
