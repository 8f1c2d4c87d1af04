#pragma once

#include "design/colors.h"
#include "design/design_system.h"
#include "design/dynamic_color.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace bm {

struct TextStyleSpec {
    std::optional<QRgb> color;
    double size = 0;
    int weight = 400;
    double letterSpacing = 0;
    QString family;
    QStringList fallback;
};

struct BorderSpec {
    double width = 0;
    QRgb color = 0;
    double radius = 0;
};

// A button style; `radius` < 0 means the stadium (pill) shape.
struct ButtonStyleSpec {
    std::optional<QRgb> background;
    std::optional<QRgb> foreground;
    double elevation = 0;
    double paddingH = 0;
    double paddingV = 0;
    double radius = -1;
    std::optional<BorderSpec> side;
    std::optional<TextStyleSpec> textStyle;
};

struct AppBarSpec {
    QRgb background = 0;
    QRgb foreground = 0;
    double elevation = 0;
    double scrolledUnderElevation = 0;
    bool centerTitle = true;
    std::optional<TextStyleSpec> titleText;
};

struct CardSpec {
    std::optional<QRgb> color;
    std::optional<QRgb> shadowColor;
    double elevation = 0;
    double margin = 0;
    double radius = 16;
};

struct InputSpec {
    std::optional<TextStyleSpec> label;
    std::optional<TextStyleSpec> hint;
    std::optional<TextStyleSpec> error;
    double contentPadding = 16;
    std::optional<QRgb> fillColor;
    BorderSpec border;
    BorderSpec focusedBorder;
};

struct ChipSpec {
    QRgb background = 0;
    std::optional<QRgb> selectedColor;
    std::optional<QRgb> checkmarkColor;
    double paddingH = 12;
    double paddingV = 8;
    BorderSpec side;
    double radius = -1; // < 0: stadium
    std::optional<TextStyleSpec> label;
};

struct SwitchSpec {
    QRgb thumb = 0;
    QRgb trackSelected = 0;
    QRgb trackUnselected = 0;
};

struct ListTileSpec {
    double paddingH = 16;
    double paddingV = 2;
    double minVerticalPadding = 12;
    std::optional<QRgb> iconColor;
    std::optional<QRgb> textColor;
};

struct DividerSpec {
    QRgb color = 0;
    double space = 0;
    double thickness = 0.5;
};

struct BottomNavSpec {
    QRgb background = 0;
    double elevation = 0;
    QRgb selectedItem = 0;
    QRgb unselectedItem = 0;
    std::optional<TextStyleSpec> selectedLabel;
    std::optional<TextStyleSpec> unselectedLabel;
    bool showUnselectedLabels = true;
};

struct FabSpec {
    QRgb foreground = 0;
    QRgb background = 0;
    double elevation = 0;
};

struct CupertinoSpec {
    bool dark = false;
    QRgb primary = 0;
    QRgb barBackground = 0;
    QRgb scaffoldBackground = 0;
};

// A theme: the colour scheme and what the theme sets on the components.
struct ThemeData {
    bool dark = false;
    dyncolor::SchemeRoles scheme{};
    QRgb scaffoldBackground = 0;
    // The theme's general divider colour; unset means the scheme's default.
    std::optional<QRgb> dividerColor;
    AppBarSpec appBar;
    std::optional<CardSpec> card;
    std::optional<ButtonStyleSpec> elevatedButton;
    std::optional<ButtonStyleSpec> outlinedButton;
    std::optional<ButtonStyleSpec> textButton;
    std::optional<ButtonStyleSpec> filledButton;
    InputSpec input;
    ChipSpec chip;
    SwitchSpec switchStyle;
    ListTileSpec listTile;
    DividerSpec divider;
    BottomNavSpec bottomNav;
    std::optional<FabSpec> fab;
    CupertinoSpec cupertino;
    QString fontFamily;
    QStringList fontFallback;

    // The divider colour in force: the theme's own, else the scheme's
    // outline-variant role.
    QRgb effectiveDividerColor() const { return dividerColor.value_or(scheme.outlineVariant); }
    // The card colour: the card theme's, else the scheme's surface.
    QRgb effectiveCardColor() const;
    // The input fill: the input decoration's, else the card colour.
    QRgb effectiveInputFill() const { return input.fillColor.value_or(effectiveCardColor()); }
};

// The app's light and dark themes; each call builds a new theme.
class BrenmoorTheme
{
public:
    static constexpr QRgb seed = 0xFF6B7FD7;
    static ThemeData lightTheme();
    static ThemeData darkTheme();
    // `theme` with the scheme's primary and secondary set to the user's
    // theme colour.
    static ThemeData withThemeColor(ThemeData theme, QRgb themeColor);
};

// The colour getters of the build context for one theme in force.
struct ContextColors {
    static bool isDark(const ThemeData &t) { return t.dark; }
    static QRgb textPrimary(const ThemeData &t) { return t.scheme.onSurface; }
    static QRgb textSecondary(const ThemeData &t);
    static QRgb textStrong(const ThemeData &t);
    static QRgb cardColor(const ThemeData &t) { return t.effectiveCardColor(); }
    static QRgb bgSurface(const ThemeData &t) { return t.scaffoldBackground; }
    static QRgb inputBg(const ThemeData &t) { return t.effectiveInputFill(); }
    static QRgb dividerColor(const ThemeData &t) { return t.effectiveDividerColor(); }
    static QList<BoxShadow> cardShadows(bool dark);
};

// The theme in force, reachable from QML: the build-context colour getters,
// the workbench tokens and the design operations, all following `dark` and
// `themeColor`. The root app binds both to the user's settings. An instance
// can also stand on its own (for a surface that forces dark); the app-wide
// one is the `Theme` singleton.
class ThemeTokens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(QColor themeColor READ themeColor WRITE setThemeColor NOTIFY changed)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)

    Q_PROPERTY(bool isDark READ dark NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY changed)
    Q_PROPERTY(QColor textQuaternary READ textQuaternary NOTIFY changed)
    Q_PROPERTY(QColor textStrong READ textStrong NOTIFY changed)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY changed)
    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY changed)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY changed)
    Q_PROPERTY(QColor bgSecondary READ bgSecondary NOTIFY changed)
    Q_PROPERTY(QColor bgSurface READ bgSurface NOTIFY changed)
    Q_PROPERTY(QColor inputBg READ inputBg NOTIFY changed)
    Q_PROPERTY(QColor cardBorderColor READ cardBorderColor NOTIFY changed)
    Q_PROPERTY(QColor surfaceElevated READ surfaceElevated NOTIFY changed)
    Q_PROPERTY(QColor statusSuccess READ statusSuccess NOTIFY changed)
    Q_PROPERTY(QVariantList cardShadows READ cardShadows NOTIFY changed)
    Q_PROPERTY(QColor navBarTint READ navBarTint NOTIFY changed)
    Q_PROPERTY(QColor iconStrong READ iconStrong NOTIFY changed)

    Q_PROPERTY(QColor wText READ wText NOTIFY changed)
    Q_PROPERTY(QColor wTextSecondary READ wTextSecondary NOTIFY changed)
    Q_PROPERTY(QColor wTextTertiary READ wTextTertiary NOTIFY changed)
    Q_PROPERTY(QColor wTextDisabled READ wTextDisabled NOTIFY changed)
    Q_PROPERTY(QColor wAccentText READ wAccentText NOTIFY changed)
    Q_PROPERTY(QColor wPaper READ wPaper NOTIFY changed)
    Q_PROPERTY(QColor wPanel READ wPanel NOTIFY changed)
    Q_PROPERTY(QColor wRaised READ wRaised NOTIFY changed)
    Q_PROPERTY(QColor wInset READ wInset NOTIFY changed)
    Q_PROPERTY(QColor wEditor READ wEditor NOTIFY changed)
    Q_PROPERTY(QColor wSelected READ wSelected NOTIFY changed)
    Q_PROPERTY(QColor wBorder READ wBorder NOTIFY changed)
    Q_PROPERTY(QColor wBorderStrong READ wBorderStrong NOTIFY changed)
    Q_PROPERTY(QColor wSuccess READ wSuccess NOTIFY changed)
    Q_PROPERTY(QColor wDanger READ wDanger NOTIFY changed)

    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QVariantList brandColors READ brandColors CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY changed)
    Q_PROPERTY(QVariantList elev2 READ elev2 NOTIFY changed)
    Q_PROPERTY(QVariantList elev3 READ elev3 NOTIFY changed)
    Q_PROPERTY(QVariantList glow READ glow NOTIFY changed)

    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor errorColor READ errorColor NOTIFY changed)
    Q_PROPERTY(QVariantMap scheme READ scheme NOTIFY changed)
    Q_PROPERTY(QVariantMap components READ components NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QStringList fontFamilies READ fontFamilies CONSTANT)

public:
    explicit ThemeTokens(QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QColor themeColor() const { return m_themeColor; }
    void setThemeColor(const QColor &color);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);

    // The theme in force (after the theme colour).
    const ThemeData &theme() const { return m_theme; }

    // The theme in force at `object`: the ThemeTokens declared on the
    // nearest item at or above it (a surface that forces dark declares its
    // own), else the app's Theme.
    static ThemeTokens *inForceAt(QObject *object);

    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textTertiary() const;
    QColor textQuaternary() const;
    QColor textStrong() const;
    QColor accentColor() const;
    QColor dividerColor() const;
    QColor cardColor() const;
    QColor bgSecondary() const;
    QColor bgSurface() const;
    QColor inputBg() const;
    QColor cardBorderColor() const;
    QColor surfaceElevated() const;
    QColor statusSuccess() const;
    QVariantList cardShadows() const;
    QColor navBarTint() const;
    QColor iconStrong() const;

    QColor wText() const;
    QColor wTextSecondary() const;
    QColor wTextTertiary() const;
    QColor wTextDisabled() const;
    QColor wAccentText() const;
    QColor wPaper() const;
    QColor wPanel() const;
    QColor wRaised() const;
    QColor wInset() const;
    QColor wEditor() const;
    QColor wSelected() const;
    QColor wBorder() const;
    QColor wBorderStrong() const;
    QColor wSuccess() const;
    QColor wDanger() const;

    QColor brand() const;
    QVariantList brandColors() const;
    QColor hairline() const;
    QVariantList elev2() const;
    QVariantList elev3() const;
    QVariantList glow() const;

    QColor primary() const;
    QColor errorColor() const;
    QVariantMap scheme() const;
    QVariantMap components() const;
    QString fontFamily() const;
    QStringList fontFamilies() const;

    // Pure helpers for bindings. Pass `Theme.dark` (or `Theme.textScale`)
    // from QML so that the binding follows the switch.
    Q_INVOKABLE QColor tint(const QColor &colour, bool dark) const;
    Q_INVOKABLE QColor withOpacity(const QColor &colour, double opacity) const;
    Q_INVOKABLE double textSize(double requested, double scale) const;
    // The ladder size of `requested` as a point size for `font.pointSize`,
    // so that half-pixel sizes (11.5, 12.5, 14.5) are drawn at their size:
    // QML's `font.pixelSize` holds whole pixels only.
    Q_INVOKABLE double textPointSize(double requested, double scale) const;
    // Points for `pixels` logical pixels at the logical DPI that text is
    // laid out with.
    static double pointsForPixels(double pixels);
    Q_INVOKABLE double pulseDotOpacity(double t, int index) const;
    Q_INVOKABLE QVariantList skeletonStops(double t) const;
    // `variant`: "primary", "secondary" or "ghost"; `tone`: "info",
    // "warning" or "danger".
    Q_INVOKABLE QColor buttonForeground(const QString &variant, bool dark) const;
    Q_INVOKABLE QColor buttonBackground(const QString &variant, bool dark) const;
    Q_INVOKABLE QColor bannerColor(const QString &tone, bool dark) const;

Q_SIGNALS:
    void changed();
    void textScaleChanged();

private:
    void rebuild();
    QColor pick(const colors::Pair &pair) const;

    bool m_dark = false;
    QColor m_themeColor;
    double m_textScale = 1.0;
    ThemeData m_theme;
};

// The app-wide theme object, one per process, shared by every QML engine.
class Theme : public bm::ThemeTokens
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

private:
    // Not default-constructible from outside, so that QML uses create().
    Theme()
        : ThemeTokens(nullptr)
    {
    }
};

} // namespace bm
