#include "design/desktop_typography.h"

#include "design/theme.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>

#include <array>

namespace bm {

double DesktopTextScaler::ladder(double s)
{
    if (!(s > 0) || s >= 32)
        return s;
    struct Step {
        double below;
        double size;
    };
    static constexpr std::array<Step, 10> steps{{{11.25, 11},
                                                 {11.75, 11.5},
                                                 {12.25, 12},
                                                 {12.75, 12.5},
                                                 {14.25, 13},
                                                 {14.75, 14.5},
                                                 {15.5, 15},
                                                 {17.5, 16},
                                                 {21.5, 20},
                                                 {25.5, 24}}};
    for (const Step &step : steps) {
        if (s < step.below)
            return step.size;
    }
    return 28;
}

size_t qHash(const DesktopTextScaler &scaler, size_t seed)
{
    return ::qHash(scaler.wrapped().factor, seed);
}

QString DesktopTypography::family()
{
    return QStringLiteral("Microsoft YaHei");
}

QStringList DesktopTypography::fallback()
{
    return {QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans SC"),
            QStringLiteral("Noto Sans CJK SC"),   QStringLiteral("Segoe UI"),        QStringLiteral("Arial")};
}

QStringList DesktopTypography::families()
{
    QStringList all{family()};
    for (const QString &f : fallback()) {
        if (!all.contains(f))
            all.append(f);
    }
    return all;
}

namespace {

void font(std::optional<TextStyleSpec> &style)
{
    if (!style)
        return;
    style->family = DesktopTypography::family();
    style->fallback = DesktopTypography::fallback();
}

void buttonStyle(std::optional<ButtonStyleSpec> &button)
{
    // An absent style stays absent; a style without a text style is kept as
    // it is; otherwise its text style gets the desktop fonts.
    if (button)
        font(button->textStyle);
}

} // namespace

ThemeData DesktopTypography::applyFont(const ThemeData &theme)
{
    ThemeData t = theme;
    t.fontFamily = family();
    t.fontFallback = fallback();
    font(t.appBar.titleText);
    font(t.input.label);
    font(t.input.hint);
    font(t.input.error);
    font(t.chip.label);
    font(t.bottomNav.selectedLabel);
    font(t.bottomNav.unselectedLabel);
    buttonStyle(t.elevatedButton);
    buttonStyle(t.outlinedButton);
    buttonStyle(t.textButton);
    buttonStyle(t.filledButton);
    return t;
}

DesktopTextScaler DesktopTypography::scaler(std::optional<TextScaler> ambient)
{
    return DesktopTextScaler(ambient.value_or(TextScaler{}));
}

void DesktopTypography::installApplicationFont()
{
    QFont f = QGuiApplication::font();
    f.setFamilies(families());
    QGuiApplication::setFont(f);
    // Items that name the family alone (`font.family` takes one name) fall
    // back through the same list; without this, where the family is not
    // installed the system's own fallback picks the Han glyphs (on Linux
    // often a Japanese face) and the Latin ones from another font.
    QStringList rest = fallback();
    rest.removeAll(family());
    QFont::insertSubstitutions(family(), rest);
}

} // namespace bm
