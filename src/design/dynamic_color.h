#pragma once

#include <QRgb>

// Material Design 3 dynamic colour: the CAM16 colour appearance model, the
// HCT colour space (hue and chroma of CAM16, tone = L* of CIELAB), tonal
// palettes and the tonal-spot scheme generated from one seed colour.
namespace bm::dyncolor {

double lstarFromArgb(QRgb argb);
QRgb argbFromLstar(double lstar);

// CAM16 appearance of a colour under the standard viewing conditions.
struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;
    double q = 0;
    double m = 0;
    double s = 0;
    double jstar = 0;
    double astar = 0;
    double bstar = 0;

    static Cam16 fromArgb(QRgb argb);
    static Cam16 fromJch(double j, double chroma, double hue);
    QRgb toArgb() const;
    double distance(const Cam16 &other) const;
};

struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromArgb(QRgb argb);
    // The sRGB colour of this hue and tone with the chroma closest to the
    // requested one that sRGB can show.
    static QRgb solve(double hue, double chroma, double tone);
};

struct TonalPalette {
    double hue = 0;
    double chroma = 0;
    QRgb tone(double t) const { return Hct::solve(hue, chroma, t); }
};

// The colour roles of a generated scheme.
struct SchemeRoles {
    QRgb primary, onPrimary, primaryContainer, onPrimaryContainer;
    QRgb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QRgb tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QRgb error, onError, errorContainer, onErrorContainer;
    QRgb surface, onSurface, surfaceVariant, onSurfaceVariant;
    QRgb surfaceDim, surfaceBright;
    QRgb surfaceContainerLowest, surfaceContainerLow, surfaceContainer;
    QRgb surfaceContainerHigh, surfaceContainerHighest;
    QRgb outline, outlineVariant;
    QRgb inverseSurface, onInverseSurface, inversePrimary;
    QRgb shadow, scrim;
};

// Tonal-spot variant at standard contrast.
SchemeRoles tonalSpot(QRgb seed, bool dark);

} // namespace bm::dyncolor
