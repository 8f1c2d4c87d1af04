#pragma once

#include <QColor>
#include <QRgb>

namespace bm::colors {

// Alpha byte of an opacity: round(255 × opacity) with halves rounded away
// from zero; opacities outside 0..1 are clamped first.
int alphaForOpacity(double opacity);

// `c` with its alpha byte replaced by alphaForOpacity(opacity); red, green
// and blue are kept, whatever alpha `c` had before.
QRgb withOpacity(QRgb c, double opacity);

// Light/dark pair of a fixed token.
struct Pair {
    QRgb dark;
    QRgb light;
    QRgb pick(bool isDark) const { return isDark ? dark : light; }
};

// Colours that several parts of the kit use by value.
inline constexpr QRgb brand = 0xFF6B7FD7;     // seed and light primary
inline constexpr QRgb brandDark = 0xFF8B9BE3; // dark primary, dark accent
inline constexpr QRgb errorRed = 0xFFC75B5B;  // light error, toast errors
inline constexpr QRgb errorRedDark = 0xFFE08A8A;
inline constexpr QRgb white = 0xFFFFFFFF;

// Fixed token pairs of the build-context colour getters.
inline constexpr Pair textTertiary{0xFF918A90, 0xFF8E8E93};
inline constexpr Pair textQuaternary{0xFF636366, 0xFFAEAEB2};
inline constexpr QRgb textStrongDark = 0xFFF2EFF1;
inline constexpr Pair accentColor{brandDark, brand};
inline constexpr Pair bgSecondary{0xFF1E1C1F, 0xFFF7F4F1};
inline constexpr Pair cardBorderColor{0x24FFFFFF, 0xCCFFFFFF};
inline constexpr Pair surfaceElevated{0xFF353136, 0xFFFFFFFF};
inline constexpr Pair statusSuccess{0xFF55C286, 0xFF3E9B63};
inline constexpr Pair navBarTint{0xFF1A181B, 0xFFFFFFFF};
inline constexpr Pair iconStrong{0xFFF2EFF1, 0xFF47474A};

} // namespace bm::colors
