/*
 * Builds the light and dark themes as plain data and publishes them to QML as colours, lists and
 * maps. lightTheme() and darkTheme() lay hand-picked values over a scheme generated from the seed;
 * ThemeTokens::rebuild() copies the one in force into m_theme and adds the user's theme colour.
 * Accessors then read either m_theme, which follows that colour, or a light/dark pair chosen by
 * m_dark, which does not. Setters must rebuild before they signal, since listeners read the
 * accessors at once. Theme holds the application-wide instance, and inForceAt() finds one set
 * nearer to an object.
 */
#include "design/theme.h"

#include "design/colors.h"
#include "design/desktop_typography.h"
#include "design/workbench_tokens.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

namespace bm {

namespace {

// The colour is always set, and 0 means transparent black, not "no colour". Callers that want the
// colour left open have to reset it afterwards.
TextStyleSpec style(QRgb color, double size, int weight = 400, double letterSpacing = 0)
{
    TextStyleSpec s;
    s.color = color;
    s.size = size;
    s.weight = weight;
    s.letterSpacing = letterSpacing;
    return s;
}

// Holds the metrics common to the elevated and outlined buttons of both themes, so a change here
// reaches all four. textStyle is left unset for the caller to add.
ButtonStyleSpec button(QRgb background, QRgb foreground, BorderSpec side)
{
    ButtonStyleSpec b;
    b.background = background;
    b.foreground = foreground;
    b.elevation = 0;
    b.paddingH = 24;
    b.paddingV = 16;
    b.radius = -1;
    b.side = side;
    return b;
}

// An unset colour becomes an invalid QVariant, which QML sees as undefined and can tell apart from
// a transparent colour. fromRgba keeps the alpha, which QColor's plain QRgb constructor would
// drop.
QVariant colorOrNull(const std::optional<QRgb> &c)
{
    return c ? QVariant(QColor::fromRgba(*c)) : QVariant();
}

QVariant styleMap(const std::optional<TextStyleSpec> &s)
{
    // An absent style gives undefined and not an empty map, so QML can test the whole entry at
    // once.
    if (!s)
        return {};
    return QVariantMap{{QStringLiteral("color"), colorOrNull(s->color)},
                       {QStringLiteral("size"), s->size},
                       {QStringLiteral("weight"), s->weight},
                       {QStringLiteral("letterSpacing"), s->letterSpacing},
                       {QStringLiteral("family"), s->family},
                       {QStringLiteral("fallback"), s->fallback}};
}

QVariant borderMap(const std::optional<BorderSpec> &b)
{
    if (!b)
        return {};
    // Unlike a text colour, a border's colour is always present once the border is, so it is
    // converted directly.
    return QVariantMap{{QStringLiteral("width"), b->width},
                       {QStringLiteral("color"), QColor::fromRgba(b->color)},
                       {QStringLiteral("radius"), b->radius}};
}

// Nests the results of the other helpers: a button may exist while its side or textStyle entry is
// undefined.
QVariant buttonMap(const std::optional<ButtonStyleSpec> &b)
{
    if (!b)
        return {};
    return QVariantMap{{QStringLiteral("background"), colorOrNull(b->background)},
                       {QStringLiteral("foreground"), colorOrNull(b->foreground)},
                       {QStringLiteral("elevation"), b->elevation},
                       {QStringLiteral("paddingH"), b->paddingH},
                       {QStringLiteral("paddingV"), b->paddingV},
                       {QStringLiteral("radius"), b->radius},
                       {QStringLiteral("side"), borderMap(b->side)},
                       {QStringLiteral("textStyle"), styleMap(b->textStyle)}};
}

} // namespace

// Either the card or its colour may be unset, and the card has to be checked first because its
// colour is read through it. In both cases the scheme's surface is used.
QRgb ThemeData::effectiveCardColor() const
{
    return card && card->color ? *card->color : scheme.surface;
}

ThemeData BrenmoorTheme::lightTheme()
{
    ThemeData t;
    t.dark = false;
    // Must come before the single roles below, as it assigns the whole scheme and would wipe them
    // out. Roles not set by hand, such as onPrimary and the tertiary group, keep the values
    // derived from the seed.
    t.scheme = dyncolor::tonalSpot(seed, false);
    t.scheme.primary = 0xFF6B7FD7;
    t.scheme.secondary = 0xFF6B7FD7;
    t.scheme.error = colors::errorRed;
    t.scheme.surface = 0xFFFFFFFF;
    // The same value serves as the scaffold background here and in cupertino below; the three have
    // to change together to keep matching.
    t.scheme.surfaceContainerLow = 0xFFF7F4F1;
    t.scaffoldBackground = 0xFFF7F4F1;

    // Filled by position, as are the other braced values here, so reordering a struct's fields
    // would move values without an error where the types allow it. The background has alpha 0 and
    // lets what lies behind the bar show through.
    t.appBar = {0x00000000, 0xFF47474A, 0, 0, true, style(0xFF47474A, 17, 600, -0.41)};
    // Colours are written as alpha, red, green, blue. The shadow's alpha 0x14 is 20 of 255, about
    // 8 %.
    t.card = CardSpec{0xFFFFFFFF, 0x1447474A, 0, 0, 16};
    // Alpha 0xAD is 173 of 255, so the fill is about 68 % opaque; the border's 0xCC is 80 %.
    t.elevatedButton = button(0xADFFFFFF, 0xFF5666C4, {1, 0xCCFFFFFF, 0});
    t.elevatedButton->textStyle = style(0xFF5666C4, 17, 600, -0.41);
    // Takes back the colour that style() has just set, which leaves the button's foreground as the
    // only statement of its text colour.
    t.elevatedButton->textStyle->color.reset();
    t.outlinedButton = button(0xADFFFFFF, 0xFF47474A, {1, 0xCCFFFFFF, 0});
    // The 0 only fills the parameter and is cleared on the next line.
    t.outlinedButton->textStyle = style(0, 17, 600);
    t.outlinedButton->textStyle->color.reset();

    t.input.label = style(0xFF8A8A8E, 15);
    t.input.hint = style(colors::withOpacity(0xFF8A8A8E, 0.6), 15);
    t.input.contentPadding = 16;
    t.input.fillColor = 0x8CFFFFFF;
    t.input.border = {1, 0xCCFFFFFF, 12};
    // Focus doubles the width from 1 to 2 and keeps the radius of 12, so the corners hold their
    // shape.
    t.input.focusedBorder = {2, 0xFF6B7FD7, 12};

    t.chip.background = 0x80FFFFFF;
    t.chip.side = {1, 0xCCFFFFFF, 0};
    t.chip.radius = -1;
    t.chip.label = style(0xFF8A8A8E, 13, 500);

    t.switchStyle = {0xFFFFFFFF, 0xFF5666C4, 0xFFE9E9EA};
    t.divider = {0x4A3C3C43, 0, 0.5};
    t.bottomNav.background = 0xFFFFFFFF;
    t.bottomNav.selectedItem = 0xFF6B7FD7;
    t.bottomNav.unselectedItem = 0xFF8A8A8E;
    // The labels carry size and weight only; their colours are given by selectedItem and
    // unselectedItem above.
    t.bottomNav.selectedLabel = style(0, 10, 500);
    t.bottomNav.selectedLabel->color.reset();
    t.bottomNav.unselectedLabel = style(0, 10);
    t.bottomNav.unselectedLabel->color.reset();
    // Only the light theme sets this, and components() leaves the entry out when it is missing.
    t.fab = FabSpec{0xFFFFFFFF, 0xFF5666C4, 8};
    // The leading F8 in the bar colour is its alpha, 248 of 255, which makes the bar about 97 %
    // opaque.
    t.cupertino = {false, 0xFF6B7FD7, 0xF8F8F8F8, 0xFFF7F4F1};
    return t;
}

ThemeData BrenmoorTheme::darkTheme()
{
    ThemeData t;
    t.dark = true;
    // As in the light theme, the generated scheme goes first and the fixed roles replace parts of
    // it.
    t.scheme = dyncolor::tonalSpot(seed, true);
    t.scheme.primary = 0xFF8B9BE3;
    t.scheme.secondary = 0xFF8B9BE3;
    t.scheme.error = colors::errorRedDark;
    t.scheme.surface = 0xFF1E1C1F;
    t.scheme.onSurface = 0xFFF2EFF1;
    // ContextColors::textSecondary() returns this role, so the value also sets the secondary text
    // colour throughout the dark theme. The light theme keeps the generated one.
    t.scheme.onSurfaceVariant = 0xFFB4ADB3;
    t.scaffoldBackground = 0xFF141315;

    t.appBar = {0x00000000, 0xFFF2EFF1, 0, 0, true, style(0xFFF2EFF1, 17, 600, -0.41)};
    // With no shadow colour the card's map reports undefined for it, in line with cardShadows(),
    // which is empty in the dark.
    t.card = CardSpec{0xFF29262A, std::nullopt, 0, 0, 16};
    // The border is white at alpha 0x24, 36 of 255 or about 14 %, and shows the button's edge
    // against dark surfaces. The same value recurs for the inputs, chips and dividers.
    t.elevatedButton = button(0xFF29262A, 0xFF8B9BE3, {1, 0x24FFFFFF, 0});
    t.outlinedButton = button(0xFF29262A, 0xFFF2EFF1, {1, 0x24FFFFFF, 0});

    t.input.label = style(0xFFB4ADB3, 15);
    t.input.hint = style(0xFF918A90, 15);
    t.input.contentPadding = 16;
    t.input.fillColor = colors::withOpacity(0xFF1E1C1F, 0.86);
    t.input.border = {1, 0x24FFFFFF, 12};
    t.input.focusedBorder = {2, 0xFF8B9BE3, 12};

    t.chip.background = 0xFF29262A;
    // The light theme sets neither this nor the checkmark colour, so QML has to allow for both
    // being undefined.
    t.chip.selectedColor = colors::withOpacity(0xFF8B9BE3, 0.18);
    t.chip.checkmarkColor = 0xFFF2EFF1;
    t.chip.side = {1, 0x24FFFFFF, 0};
    t.chip.radius = 10;
    t.chip.label = style(0xFFB4ADB3, 13, 500);

    t.switchStyle = {0xFFFFFFFF, 0xFF8B9BE3, 0xFF353136};
    t.listTile.iconColor = 0xFFF2EFF1;
    t.listTile.textColor = 0xFFF2EFF1;
    t.divider = {0x24FFFFFF, 0, 0.5};
    t.bottomNav.background = 0xFF1A181B;
    t.bottomNav.selectedItem = 0xFF8B9BE3;
    t.bottomNav.unselectedItem = 0xFFB4ADB3;
    // The bar repeats the bottom navigation's 1A181B with alpha F8 in place of FF.
    t.cupertino = {true, 0xFF8B9BE3, 0xF81A181B, 0xFF141315};
    return t;
}

// Works on its own copy, so the shared base theme stays as it was. Only the two scheme roles
// change: colours written into components, such as the focused input border, the selected switch
// track and cupertino's primary, keep the base theme's accent.
ThemeData BrenmoorTheme::withThemeColor(ThemeData theme, QRgb themeColor)
{
    theme.scheme.primary = themeColor;
    theme.scheme.secondary = themeColor;
    return theme;
}

QRgb ContextColors::textSecondary(const ThemeData &t)
{
    return t.scheme.onSurfaceVariant;
}

QRgb ContextColors::textStrong(const ThemeData &t)
{
    // Only the dark theme has a separate strong tone; in the light one strong text equals primary
    // text.
    return t.dark ? colors::textStrongDark : textPrimary(t);
}

QList<BoxShadow> ContextColors::cardShadows(bool dark)
{
    if (dark)
        return {};
    // The shadow is very faint: alpha 0x0F is 15 of 255, about 6 %.
    return {BoxShadow{QColor::fromRgba(0x0F47474A), 0, 3, 10, 0}};
}

ThemeTokens::ThemeTokens(QObject *parent)
    : QObject(parent)
{
    // Fills m_theme before the first accessor can read it.
    rebuild();
}

void ThemeTokens::setDark(bool dark)
{
    // Returning on an unchanged value avoids a signal that would make every binding on this object
    // evaluate again.
    if (m_dark == dark)
        return;
    m_dark = dark;
    // Has to stand between the assignment and the signal: it reads m_dark, and the receivers of
    // changed() read what it produces.
    rebuild();
    Q_EMIT changed();
}

// An invalid colour is accepted and means "none": rebuild() then goes back to the base theme's own
// primary.
void ThemeTokens::setThemeColor(const QColor &color)
{
    if (m_themeColor == color)
        return;
    m_themeColor = color;
    rebuild();
    Q_EMIT changed();
}

void ThemeTokens::setTextScale(double scale)
{
    // Written as a negation so that NaN is refused too, since every comparison with NaN is false;
    // "scale <= 0" would let it pass.
    if (!(scale > 0) || m_textScale == scale)
        return;
    m_textScale = scale;
    // Has a signal of its own and needs no rebuild, because m_theme does not depend on the scale.
    Q_EMIT textScaleChanged();
}

void ThemeTokens::rebuild()
{
    // The base themes do not change; build each once.
    static const ThemeData light = DesktopTypography::applyFont(BrenmoorTheme::lightTheme());
    // Both themes are made at the first call, whichever is wanted, and are shared by all
    // ThemeTokens objects. A later switch costs only a copy.
    static const ThemeData darkTheme = DesktopTypography::applyFont(BrenmoorTheme::darkTheme());
    const ThemeData &base = m_dark ? darkTheme : light;
    // rgba() hands over the alpha as well, so a translucent theme colour stays translucent in the
    // scheme.
    m_theme = m_themeColor.isValid() ? BrenmoorTheme::withThemeColor(base, m_themeColor.rgba()) : base;
}

// Depends on m_dark alone. What is read through here does not change with the theme colour, unlike
// what is read from m_theme.
QColor ThemeTokens::pick(const colors::Pair &pair) const
{
    return QColor::fromRgba(pair.pick(m_dark));
}

QColor ThemeTokens::textPrimary() const
{
    return QColor::fromRgba(ContextColors::textPrimary(m_theme));
}
QColor ThemeTokens::textSecondary() const
{
    return QColor::fromRgba(ContextColors::textSecondary(m_theme));
}
QColor ThemeTokens::textTertiary() const
{
    return pick(colors::textTertiary);
}
QColor ThemeTokens::textQuaternary() const
{
    return pick(colors::textQuaternary);
}
QColor ThemeTokens::textStrong() const
{
    return QColor::fromRgba(ContextColors::textStrong(m_theme));
}
// A fixed pair, so it stays the same when a theme colour is set; primary() is the one that follows
// it.
QColor ThemeTokens::accentColor() const
{
    return pick(colors::accentColor);
}
QColor ThemeTokens::dividerColor() const
{
    return QColor::fromRgba(ContextColors::dividerColor(m_theme));
}
QColor ThemeTokens::cardColor() const
{
    return QColor::fromRgba(ContextColors::cardColor(m_theme));
}
QColor ThemeTokens::bgSecondary() const
{
    return pick(colors::bgSecondary);
}
QColor ThemeTokens::bgSurface() const
{
    return QColor::fromRgba(ContextColors::bgSurface(m_theme));
}
QColor ThemeTokens::inputBg() const
{
    return QColor::fromRgba(ContextColors::inputBg(m_theme));
}
QColor ThemeTokens::cardBorderColor() const
{
    return pick(colors::cardBorderColor);
}
QColor ThemeTokens::surfaceElevated() const
{
    return pick(colors::surfaceElevated);
}
QColor ThemeTokens::statusSuccess() const
{
    return pick(colors::statusSuccess);
}
QVariantList ThemeTokens::cardShadows() const
{
    return shadowList(ContextColors::cardShadows(m_dark));
}
QColor ThemeTokens::navBarTint() const
{
    return pick(colors::navBarTint);
}
QColor ThemeTokens::iconStrong() const
{
    return pick(colors::iconStrong);
}

// This and the accessors down to wDanger resolve WorkbenchTokens pairs through pick(), so
// setDark() changes them and setThemeColor() does not.
QColor ThemeTokens::wText() const
{
    return pick(WorkbenchTokens::wText);
}
QColor ThemeTokens::wTextSecondary() const
{
    return pick(WorkbenchTokens::wTextSecondary);
}
QColor ThemeTokens::wTextTertiary() const
{
    return pick(WorkbenchTokens::wTextTertiary);
}
QColor ThemeTokens::wTextDisabled() const
{
    return pick(WorkbenchTokens::wTextDisabled);
}
QColor ThemeTokens::wAccentText() const
{
    return pick(WorkbenchTokens::wAccentText);
}
QColor ThemeTokens::wPaper() const
{
    return pick(WorkbenchTokens::wPaper);
}
QColor ThemeTokens::wPanel() const
{
    return pick(WorkbenchTokens::wPanel);
}
QColor ThemeTokens::wRaised() const
{
    return pick(WorkbenchTokens::wRaised);
}
QColor ThemeTokens::wInset() const
{
    return pick(WorkbenchTokens::wInset);
}
QColor ThemeTokens::wEditor() const
{
    return pick(WorkbenchTokens::wEditor);
}
QColor ThemeTokens::wSelected() const
{
    return pick(WorkbenchTokens::wSelected);
}
QColor ThemeTokens::wBorder() const
{
    return pick(WorkbenchTokens::wBorder);
}
QColor ThemeTokens::wBorderStrong() const
{
    return pick(WorkbenchTokens::wBorderStrong);
}
QColor ThemeTokens::wSuccess() const
{
    return pick(WorkbenchTokens::wSuccess);
}
QColor ThemeTokens::wDanger() const
{
    return pick(WorkbenchTokens::wDanger);
}

// One value for both modes, which is why neither m_dark nor m_theme is read.
QColor ThemeTokens::brand() const
{
    return QColor::fromRgba(colors::brand);
}

QVariantList ThemeTokens::brandColors() const
{
    QVariantList list;
    // Each colour is wrapped in a QVariant, in order, because QML reads a QVariantList as an
    // array.
    for (const QColor &c : Ds::brand().colors)
        list.append(c);
    return list;
}

// Takes only the mode, as do the shadow lists elev2, elev3 and glow after it.
QColor ThemeTokens::hairline() const
{
    return QColor::fromRgba(Ds::hairline(m_dark));
}
QVariantList ThemeTokens::elev2() const
{
    return shadowList(Ds::elev2(m_dark));
}
QVariantList ThemeTokens::elev3() const
{
    return shadowList(Ds::elev3(m_dark));
}
QVariantList ThemeTokens::glow() const
{
    return shadowList(Ds::glow(m_dark));
}
QColor ThemeTokens::primary() const
{
    return QColor::fromRgba(m_theme.scheme.primary);
}
QColor ThemeTokens::errorColor() const
{
    return QColor::fromRgba(m_theme.scheme.error);
}

// The keys are written out by hand and are what QML looks up, so a role added to SchemeRoles stays
// invisible there until it gets a line here. primary and secondary already include the theme
// colour.
QVariantMap ThemeTokens::scheme() const
{
    const dyncolor::SchemeRoles &s = m_theme.scheme;
    auto c = [](QRgb v) { return QVariant(QColor::fromRgba(v)); };
    return {{QStringLiteral("primary"), c(s.primary)},
            {QStringLiteral("onPrimary"), c(s.onPrimary)},
            {QStringLiteral("primaryContainer"), c(s.primaryContainer)},
            {QStringLiteral("onPrimaryContainer"), c(s.onPrimaryContainer)},
            {QStringLiteral("secondary"), c(s.secondary)},
            {QStringLiteral("onSecondary"), c(s.onSecondary)},
            {QStringLiteral("secondaryContainer"), c(s.secondaryContainer)},
            {QStringLiteral("onSecondaryContainer"), c(s.onSecondaryContainer)},
            {QStringLiteral("tertiary"), c(s.tertiary)},
            {QStringLiteral("onTertiary"), c(s.onTertiary)},
            {QStringLiteral("tertiaryContainer"), c(s.tertiaryContainer)},
            {QStringLiteral("onTertiaryContainer"), c(s.onTertiaryContainer)},
            {QStringLiteral("error"), c(s.error)},
            {QStringLiteral("onError"), c(s.onError)},
            {QStringLiteral("errorContainer"), c(s.errorContainer)},
            {QStringLiteral("onErrorContainer"), c(s.onErrorContainer)},
            {QStringLiteral("surface"), c(s.surface)},
            {QStringLiteral("onSurface"), c(s.onSurface)},
            {QStringLiteral("surfaceVariant"), c(s.surfaceVariant)},
            {QStringLiteral("onSurfaceVariant"), c(s.onSurfaceVariant)},
            {QStringLiteral("surfaceDim"), c(s.surfaceDim)},
            {QStringLiteral("surfaceBright"), c(s.surfaceBright)},
            {QStringLiteral("surfaceContainerLowest"), c(s.surfaceContainerLowest)},
            {QStringLiteral("surfaceContainerLow"), c(s.surfaceContainerLow)},
            {QStringLiteral("surfaceContainer"), c(s.surfaceContainer)},
            {QStringLiteral("surfaceContainerHigh"), c(s.surfaceContainerHigh)},
            {QStringLiteral("surfaceContainerHighest"), c(s.surfaceContainerHighest)},
            {QStringLiteral("outline"), c(s.outline)},
            {QStringLiteral("outlineVariant"), c(s.outlineVariant)},
            {QStringLiteral("inverseSurface"), c(s.inverseSurface)},
            {QStringLiteral("onInverseSurface"), c(s.onInverseSurface)},
            {QStringLiteral("inversePrimary"), c(s.inversePrimary)},
            {QStringLiteral("shadow"), c(s.shadow)},
            {QStringLiteral("scrim"), c(s.scrim)}};
}

// Builds the whole nested map anew at each call, from m_theme. Optional parts go through the
// helpers above, so an unset value arrives in QML as undefined under its usual key.
QVariantMap ThemeTokens::components() const
{
    const ThemeData &t = m_theme;
    QVariantMap m;
    m[QStringLiteral("appBar")] = QVariantMap{{QStringLiteral("background"), QColor::fromRgba(t.appBar.background)},
                                              {QStringLiteral("foreground"), QColor::fromRgba(t.appBar.foreground)},
                                              {QStringLiteral("centerTitle"), t.appBar.centerTitle},
                                              {QStringLiteral("titleText"), styleMap(t.appBar.titleText)}};
    // The colour is already resolved to a definite one, while the shadow colour may stay
    // undefined. The radius 12 and margin 4 apply only to a theme without a card; both themes
    // built here have one.
    m[QStringLiteral("card")] =
        QVariantMap{{QStringLiteral("color"), QColor::fromRgba(t.effectiveCardColor())},
                    {QStringLiteral("shadowColor"), t.card ? colorOrNull(t.card->shadowColor) : QVariant()},
                    {QStringLiteral("radius"), t.card ? t.card->radius : 12.0},
                    {QStringLiteral("margin"), t.card ? t.card->margin : 4.0}};
    m[QStringLiteral("elevatedButton")] = buttonMap(t.elevatedButton);
    m[QStringLiteral("outlinedButton")] = buttonMap(t.outlinedButton);
    m[QStringLiteral("input")] = QVariantMap{{QStringLiteral("label"), styleMap(t.input.label)},
                                             {QStringLiteral("hint"), styleMap(t.input.hint)},
                                             {QStringLiteral("contentPadding"), t.input.contentPadding},
                                             {QStringLiteral("fill"), QColor::fromRgba(t.effectiveInputFill())},
                                             {QStringLiteral("border"), borderMap(t.input.border)},
                                             {QStringLiteral("focusedBorder"), borderMap(t.input.focusedBorder)}};
    m[QStringLiteral("chip")] = QVariantMap{{QStringLiteral("background"), QColor::fromRgba(t.chip.background)},
                                            {QStringLiteral("selectedColor"), colorOrNull(t.chip.selectedColor)},
                                            {QStringLiteral("checkmarkColor"), colorOrNull(t.chip.checkmarkColor)},
                                            {QStringLiteral("paddingH"), t.chip.paddingH},
                                            {QStringLiteral("paddingV"), t.chip.paddingV},
                                            {QStringLiteral("side"), borderMap(t.chip.side)},
                                            {QStringLiteral("radius"), t.chip.radius},
                                            {QStringLiteral("label"), styleMap(t.chip.label)}};
    m[QStringLiteral("switch")] =
        QVariantMap{{QStringLiteral("thumb"), QColor::fromRgba(t.switchStyle.thumb)},
                    {QStringLiteral("trackSelected"), QColor::fromRgba(t.switchStyle.trackSelected)},
                    {QStringLiteral("trackUnselected"), QColor::fromRgba(t.switchStyle.trackUnselected)}};
    m[QStringLiteral("listTile")] = QVariantMap{{QStringLiteral("paddingH"), t.listTile.paddingH},
                                                {QStringLiteral("paddingV"), t.listTile.paddingV},
                                                {QStringLiteral("minVerticalPadding"), t.listTile.minVerticalPadding},
                                                {QStringLiteral("iconColor"), colorOrNull(t.listTile.iconColor)},
                                                {QStringLiteral("textColor"), colorOrNull(t.listTile.textColor)}};
    m[QStringLiteral("divider")] = QVariantMap{{QStringLiteral("color"), QColor::fromRgba(t.divider.color)},
                                               {QStringLiteral("space"), t.divider.space},
                                               {QStringLiteral("thickness"), t.divider.thickness}};
    m[QStringLiteral("bottomNav")] =
        QVariantMap{{QStringLiteral("background"), QColor::fromRgba(t.bottomNav.background)},
                    {QStringLiteral("selectedItem"), QColor::fromRgba(t.bottomNav.selectedItem)},
                    {QStringLiteral("unselectedItem"), QColor::fromRgba(t.bottomNav.unselectedItem)},
                    {QStringLiteral("selectedLabel"), styleMap(t.bottomNav.selectedLabel)},
                    {QStringLiteral("unselectedLabel"), styleMap(t.bottomNav.unselectedLabel)}};
    // Here the key itself is missing when there is no button. As darkTheme() sets none, QML has to
    // check that the entry exists before reading its fields.
    if (t.fab) {
        m[QStringLiteral("fab")] = QVariantMap{{QStringLiteral("foreground"), QColor::fromRgba(t.fab->foreground)},
                                               {QStringLiteral("background"), QColor::fromRgba(t.fab->background)},
                                               {QStringLiteral("elevation"), t.fab->elevation}};
    }
    m[QStringLiteral("cupertino")] =
        QVariantMap{{QStringLiteral("primary"), QColor::fromRgba(t.cupertino.primary)},
                    {QStringLiteral("barBackground"), QColor::fromRgba(t.cupertino.barBackground)},
                    {QStringLiteral("scaffoldBackground"), QColor::fromRgba(t.cupertino.scaffoldBackground)}};
    return m;
}

QString ThemeTokens::fontFamily() const
{
    return DesktopTypography::family();
}
QStringList ThemeTokens::fontFamilies() const
{
    return DesktopTypography::families();
}

// The mode is the caller's argument and not m_dark, so a part shown in the other mode can ask for
// its own tint. The button and banner colours below take it the same way.
QColor ThemeTokens::tint(const QColor &colour, bool dark) const
{
    return QColor::fromRgba(Ds::tint(dark, colour.rgba()));
}

QColor ThemeTokens::withOpacity(const QColor &colour, double opacity) const
{
    return QColor::fromRgba(colors::withOpacity(colour.rgba(), opacity));
}

// Uses only the scale passed in. m_textScale is not read here, so a caller that wants the user's
// setting has to hand it over.
double ThemeTokens::textSize(double requested, double scale) const
{
    return DesktopTypography::scaler(TextScaler{scale}).scale(requested);
}

// Walks outwards from the object and, at each level, looks for a ThemeTokens among the direct
// children; the nearest level wins. A null object skips the loop and gets the application's
// instance.
ThemeTokens *ThemeTokens::inForceAt(QObject *object)
{
    ThemeTokens *app = Theme::instance();
    for (QObject *o = object; o;) {
        const QObjectList children = o->children();
        for (QObject *child : children) {
            auto *tokens = qobject_cast<ThemeTokens *>(child);
            // The application's instance is passed over because it is the answer only when nothing
            // nearer is found.
            if (tokens && tokens != app)
                return tokens;
        }
        auto *item = qobject_cast<QQuickItem *>(o);
        // The visual parent goes first, since an item's QObject parent may be something outside
        // the scene around it. Objects that are not items, and items without a visual parent,
        // continue through the QObject parent until that is null.
        o = item && item->parentItem() ? item->parentItem() : o->parent();
    }
    return app;
}

// A point is 1/72 inch, so the factor is 72 over the DPI: 16 pixels are 12 points at 96 DPI and
// 11.52 at 100.
double ThemeTokens::pointsForPixels(double pixels)
{
    // Qt lays text out at the primary screen's logical DPI, rounded (96
    // when the application asks for it, 100 before a screen exists).
    int dpi = 100;
    // The attribute outranks the screen, because Qt then uses 96 whatever the screen reports.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        dpi = 96;
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = qRound(screen->logicalDotsPerInchY());
    // A DPI of zero or less would give an infinite or negative size, so 96 takes its place.
    return pixels * 72.0 / (dpi > 0 ? dpi : 96);
}

// Scales in pixels first and converts afterwards, so the text scaler sees the same numbers as in
// textSize().
double ThemeTokens::textPointSize(double requested, double scale) const
{
    return pointsForPixels(textSize(requested, scale));
}

double ThemeTokens::pulseDotOpacity(double t, int index) const
{
    return Ds::pulseDotOpacity(t, index);
}

QVariantList ThemeTokens::skeletonStops(double t) const
{
    QVariantList list;
    for (double v : Ds::skeletonStops(t))
        list.append(v);
    return list;
}

QColor ThemeTokens::buttonForeground(const QString &variant, bool dark) const
{
    return QColor::fromRgba(
        dsButtonColors(DsButtonVariant::fromName(variant), dark, textSecondary().rgba(), true).foreground);
}

QColor ThemeTokens::buttonBackground(const QString &variant, bool dark) const
{
    return QColor::fromRgba(
        dsButtonColors(DsButtonVariant::fromName(variant), dark, textSecondary().rgba(), true).background);
}

// The accent is picked for the caller's mode, not through accentColor(), which would use m_dark.
QColor ThemeTokens::bannerColor(const QString &tone, bool dark) const
{
    return QColor::fromRgba(dsBannerColor(DsBannerTone::fromName(tone), dark, colors::accentColor.pick(dark)));
}

// Creates the object at the first call and keeps it for the rest of the run.
Theme *Theme::instance()
{
    static Theme *theme = [] {
        auto *t = new Theme;
        // Without this the QML engine would take ownership of the parentless object that create()
        // returns and could delete it while C++ still holds the pointer.
        QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
        return t;
    }();
    return theme;
}

// QML calls this to obtain the singleton. Ignoring the engine means that QML and C++ share one
// object, so a setter called on either side is seen by both.
Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

} // namespace bm

#include "moc_theme.cpp"
