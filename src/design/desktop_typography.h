#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace bm {

// A text scaler that multiplies every font size by a factor (the user's or
// the system's text scale). The identity scaler has factor 1.
struct TextScaler {
    double factor = 1.0;

    double scale(double fontSize) const { return fontSize * factor; }
    bool operator==(const TextScaler &o) const = default;
};

// Wraps another scaler and first moves each requested size onto the
// desktop's ladder of sizes.
class DesktopTextScaler
{
public:
    explicit DesktopTextScaler(TextScaler wrapped)
        : m_wrapped(wrapped)
    {
    }

    // The ladder size of `fontSize`: sizes in (0, 32) snap to the ladder,
    // anything else passes unchanged.
    static double ladder(double fontSize);

    double scale(double fontSize) const { return m_wrapped.scale(ladder(fontSize)); }
    double textScaleFactor() const { return scale(14) / 14; }
    const TextScaler &wrapped() const { return m_wrapped; }

    bool operator==(const DesktopTextScaler &o) const { return m_wrapped == o.m_wrapped; }
    // A desktop scaler is never equal to a plain scaler, not even its own.
    bool operator==(const TextScaler &) const { return false; }

private:
    TextScaler m_wrapped;
};

size_t qHash(const DesktopTextScaler &scaler, size_t seed = 0);

struct ThemeData;

// The desktop fonts: the family, then its fallbacks in order.
class DesktopTypography
{
public:
    static QString family();
    static QStringList fallback();
    // family() followed by fallback(): the list a font resolves in order.
    static QStringList families();

    // A copy of `theme` whose text styles all use the desktop fonts.
    static ThemeData applyFont(const ThemeData &theme);
    // The desktop scaler around `ambient`; an absent one is the identity.
    static DesktopTextScaler scaler(std::optional<TextScaler> ambient = std::nullopt);

    // Makes the desktop fonts the application's default font, so every text
    // item resolves "Microsoft YaHei" first and then the fallbacks (on Linux
    // "Noto Sans CJK SC" is the first one installed).
    static void installApplicationFont();
};

} // namespace bm
