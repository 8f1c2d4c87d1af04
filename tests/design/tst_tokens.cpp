/*
 * Pins the design tokens and the arithmetic behind them to fixed values: alpha rounding, the text
 * size ladder, light and dark colours, theme fallbacks, HCT colour conversion, motion and icon
 * lookup. A function ending in _data fills a table, and the test of the same name runs once for
 * each of its rows. Tests that change a theme work on their own ThemeTokens or ThemeData copy, so
 * they don't affect one another; where Theme::instance() is used, the mode or scale is passed in.
 * A deliberate change to a token has to be made in these tables too.
 */
#include "design/colors.h"
#include "design/design_system.h"
#include "design/desktop_typography.h"
#include "design/dynamic_color.h"
#include "design/icons.h"
#include "design/motion.h"
#include "design/theme.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QtTest>

#include <cmath>

using namespace bm;

class TokensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opacityAlpha_data();
    void opacityAlpha();
    void tintReplacesAlpha_data();
    void tintReplacesAlpha();
    void textLadder_data();
    void textLadder();
    void scalerFactorAndEquality();
    void familyAloneResolvesLikeTheAppFont();
    void contextGetters_data();
    void contextGetters();
    void seededTextFollowsScheme();
    void themeColorMovesPrimaryNotAccent();
    void fallbacksOfCardAndInput();
    void applyFontKeepsAbsentStyles();
    void designOperations();
    void hctKnownColours_data();
    void hctKnownColours();
    void hctSolveHitsTone_data();
    void hctSolveHitsTone();
    void springsAndCurves();
    void pageTransitionFrames_data();
    void pageTransitionFrames();
    void iconGlyphs_data();
    void iconGlyphs();
};

void TokensTest::opacityAlpha_data()
{
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("alpha");
    // Alpha is opacity x 255 rounded to the nearest integer: 0.45 gives 114.75 and so 115, which
    // is 0x73.
    QTest::newRow("0.1") << 0.1 << 0x1A;
    QTest::newRow("0.45") << 0.45 << 0x73;
    QTest::newRow("0.2") << 0.2 << 0x33;
    QTest::newRow("0.14") << 0.14 << 0x24;
    QTest::newRow("0.18") << 0.18 << 0x2E;
    QTest::newRow("0.35") << 0.35 << 0x59;
    QTest::newRow("0.6") << 0.6 << 0x99;
    QTest::newRow("0.86") << 0.86 << 0xDB;
    QTest::newRow("0.08") << 0.08 << 0x14;
    QTest::newRow("0.96") << 0.96 << 0xF5;
    // 0.3 x 255 is 76.5 and must give 77 (0x4D). Truncation and rounding halves to even would both
    // give 76, so this row tells them from rounding up.
    QTest::newRow("half 0.3 rounds up") << 0.3 << 0x4D;
    QTest::newRow("half 0.5 rounds up") << 0.5 << 0x80;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("1") << 1.0 << 0xFF;
    QTest::newRow("below 0 clamps") << -0.5 << 0;
    QTest::newRow("above 1 clamps") << 1.5 << 0xFF;
    // NaN compares false with both limits, so a plain clamp lets it through and the conversion to
    // int would be undefined. It has to be caught and give 0.
    QTest::newRow("nan") << std::nan("") << 0;
}

void TokensTest::opacityAlpha()
{
    QFETCH(double, opacity);
    QFETCH(int, alpha);
    QCOMPARE(colors::alphaForOpacity(opacity), alpha);
    // Uses the same rounding and must leave the three colour channels as they are.
    QCOMPARE(colors::withOpacity(0xFF6B7FD7, opacity), qRgba(0x6B, 0x7F, 0xD7, alpha));
}

void TokensTest::tintReplacesAlpha_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("tinted");
    QTest::newRow("brand dark") << 0xFF6B7FD7u << true << 0x336B7FD7u;
    QTest::newRow("brand light") << 0xFF6B7FD7u << false << 0x1A6B7FD7u;
    // The tint's alpha replaces the colour's own instead of scaling it. 0x8C is 140, and 140 x 0.2
    // would give 28 (0x1C), not the expected 0x33.
    QTest::newRow("translucent dark") << 0x8CFFFFFFu << true << 0x33FFFFFFu;
    QTest::newRow("translucent light") << 0x8CFFFFFFu << false << 0x1AFFFFFFu;
}

void TokensTest::tintReplacesAlpha()
{
    QFETCH(uint, colour);
    QFETCH(bool, dark);
    QFETCH(uint, tinted);
    // Ds::tint() takes the mode first, Theme::tint() takes it last. Swapped integer arguments to
    // Ds::tint() would still compile, since uint and bool convert into each other.
    QCOMPARE(Ds::tint(dark, colour), tinted);
    QCOMPARE(Theme::instance()->tint(QColor::fromRgba(colour), dark).rgba(), tinted);
}

void TokensTest::textLadder_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("ladder");
    // The pairs sit at the edges of the steps: 11.74 still gives 11.5 but 11.75 gives 12, and 17
    // gives 16 but 17.5 gives 20. Zero and negative sizes come back unchanged, and so do 32 and
    // 40, while 31.9 drops to 28.
    const QList<std::pair<double, double>> cases{
        {0, 0},        {-3, -3},    {10, 11},   {11, 11},      {11.25, 11.5}, {11.74, 11.5}, {11.75, 12},
        {12.25, 12.5}, {12.75, 13}, {14, 13},   {14.25, 14.5}, {14.75, 15},   {15.5, 16},    {17, 16},
        {17.5, 20},    {18, 20},    {21.5, 24}, {25.5, 28},    {31.9, 28},    {32, 32},      {40, 40}};
    for (const auto &[in, out] : cases)
        QTest::addRow("%g", in) << in << out;
}

void TokensTest::textLadder()
{
    QFETCH(double, requested);
    QFETCH(double, ladder);
    QCOMPARE(DesktopTextScaler::ladder(requested), ladder);
    // The ladder runs before the wrapped scaler.
    QCOMPARE(DesktopTypography::scaler(TextScaler{1.5}).scale(requested), ladder * 1.5);
    // The same order as above, ladder first: 12.25 at a scale of 2 becomes 12.5 x 2 = 25, where
    // scaling first would look up 24.5.
    QCOMPARE(Theme::instance()->textSize(requested, 2.0), ladder * 2.0);
}

void TokensTest::scalerFactorAndEquality()
{
    const DesktopTextScaler plain = DesktopTypography::scaler();
    // The ladder is not linear, so one factor can only describe it at one size. This is its value
    // at 14, which the ladder turns into 13.
    QCOMPARE(plain.textScaleFactor(), 13.0 / 14.0);
    QCOMPARE(plain.wrapped(), TextScaler{1.0});
    QVERIFY(DesktopTypography::scaler(TextScaler{1.2}) == DesktopTypography::scaler(TextScaler{1.2}));
    // Equal scalers must hash alike, or one used as a key in a QHash would not be found again.
    QCOMPARE(qHash(DesktopTypography::scaler(TextScaler{1.2})), qHash(DesktopTypography::scaler(TextScaler{1.2})));
    QVERIFY(!(DesktopTypography::scaler(TextScaler{1.2}) == DesktopTypography::scaler(TextScaler{1.0})));
    // Wrapping a scaler of 1.0 is not the same as that scaler: the ladder still changes sizes, for
    // example 14 to 13.
    QVERIFY(!(plain == TextScaler{1.0}));
    QCOMPARE(DesktopTypography::families().first(), QStringLiteral("Microsoft YaHei"));
    QVERIFY(DesktopTypography::families().contains(QStringLiteral("Noto Sans CJK SC")));
}

void TokensTest::familyAloneResolvesLikeTheAppFont()
{
    DesktopTypography::installApplicationFont();
    // QFontInfo tells which font the platform really chose, not the name asked for. Comparing two
    // of them lets the test hold on a machine that lacks the preferred family.
    const QFontInfo app(QGuiApplication::font());
    const QFontInfo alone(QFont(DesktopTypography::family()));
    QCOMPARE(alone.family(), app.family());
    // Bold is checked on its own because a fallback can resolve to another family for another
    // weight.
    QFont bold(DesktopTypography::family());
    bold.setBold(true);
    QFont appBold = QGuiApplication::font();
    appBold.setBold(true);
    QCOMPARE(QFontInfo(bold).family(), QFontInfo(appBold).family());
}

void TokensTest::contextGetters_data()
{
    // The getter is a property name looked up at run time. An unknown name gives an invalid
    // variant and so an invalid colour, which fails the row rather than the build.
    QTest::addColumn<QByteArray>("getter");
    // The dark value stands before the light one in each row, although the test reads light first.
    QTest::addColumn<uint>("dark");
    QTest::addColumn<uint>("light");
    const QList<std::tuple<const char *, uint, uint>> rows{
        {"textTertiary", 0xFF918A90, 0xFF8E8E93},    {"textQuaternary", 0xFF636366, 0xFFAEAEB2},
        {"accentColor", 0xFF8B9BE3, 0xFF6B7FD7},     {"cardColor", 0xFF29262A, 0xFFFFFFFF},
        {"bgSecondary", 0xFF1E1C1F, 0xFFF7F4F1},     {"bgSurface", 0xFF141315, 0xFFF7F4F1},
        {"inputBg", 0xDB1E1C1F, 0x8CFFFFFF},         {"cardBorderColor", 0x24FFFFFF, 0xCCFFFFFF},
        {"surfaceElevated", 0xFF353136, 0xFFFFFFFF}, {"statusSuccess", 0xFF55C286, 0xFF3E9B63},
        {"navBarTint", 0xFF1A181B, 0xFFFFFFFF},      {"iconStrong", 0xFFF2EFF1, 0xFF47474A},
        {"wText", 0xFFF2EFF1, 0xFF3F3F43},           {"wTextSecondary", 0xFFC9C3C9, 0xFF6E6E73},
        {"wTextTertiary", 0xFF9B949A, 0xFF8A8A8E},   {"wTextDisabled", 0xFF6E686D, 0xFFB3AEAA},
        {"wAccentText", 0xFFA9B6EA, 0xFF5666C4},     {"wPaper", 0xFF141315, 0xFFF7F4F1},
        {"wPanel", 0xFF1A181B, 0xFFFBF9F7},          {"wRaised", 0xFF29262A, 0xFFFFFDFB},
        {"wInset", 0xFF211E22, 0xFFF1EDE9},          {"wEditor", 0xFF1E1C1F, 0xFFFFFEFC},
        {"wSelected", 0x2E8B9BE3, 0x1A6B7FD7},       {"wBorder", 0x1AFFFFFF, 0x121A1A2E},
        {"wBorderStrong", 0x29FFFFFF, 0x1F1A1A2E},   {"wSuccess", 0xFF55C286, 0xFF3E9B63},
        {"wDanger", 0xFFE08A8A, 0xFFC75B5B},         {"hairline", 0x14FFFFFF, 0x0F1A1A2E},
        {"primary", 0xFF8B9BE3, 0xFF6B7FD7},         {"errorColor", 0xFFE08A8A, 0xFFC75B5B}};
    for (const auto &[name, d, l] : rows)
        QTest::newRow(name) << QByteArray(name) << d << l;
}

void TokensTest::contextGetters()
{
    QFETCH(QByteArray, getter);
    QFETCH(uint, dark);
    QFETCH(uint, light);
    // A fresh object starts light, so the first comparison needs no setDark(false).
    ThemeTokens tokens;
    QSignalSpy changed(&tokens, &ThemeTokens::changed);
    QCOMPARE(tokens.property(getter).value<QColor>().rgba(), light);
    tokens.setDark(true);
    // One switch gives one signal, however many colours move with it.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tokens.property(getter).value<QColor>().rgba(), dark);
    QVERIFY(tokens.property("isDark").toBool());
}

void TokensTest::seededTextFollowsScheme()
{
    ThemeTokens tokens;
    // In light mode the expected colours come from the scheme generated from the seed, so a new
    // seed moves both sides together. In dark mode the text colours are fixed numbers and just the
    // divider still follows the scheme.
    const auto lightScheme = dyncolor::tonalSpot(BrenmoorTheme::seed, false);
    QCOMPARE(tokens.textPrimary().rgba(), lightScheme.onSurface);
    QCOMPARE(tokens.textSecondary().rgba(), lightScheme.onSurfaceVariant);
    QCOMPARE(tokens.textStrong().rgba(), lightScheme.onSurface);
    QCOMPARE(tokens.dividerColor().rgba(), lightScheme.outlineVariant);
    // The seeded text colours are dark on the light surface.
    QVERIFY(dyncolor::lstarFromArgb(lightScheme.onSurface) < 15);
    // L* runs from 0 for black to 100 for white. The variant colour is meant to have tone 30, and
    // the margin of 1 absorbs the rounding to 8 bits per channel.
    QVERIFY(std::abs(dyncolor::lstarFromArgb(lightScheme.onSurfaceVariant) - 30) < 1);
    QCOMPARE(tokens.cardShadows().size(), 1);
    const auto shadow = tokens.cardShadows().first().value<BoxShadow>();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments; the QList comparisons in designOperations() need them for the same reason.
    QCOMPARE(shadow, (BoxShadow{QColor::fromRgba(0x0F47474A), 0, 3, 10, 0}));

    tokens.setDark(true);
    QCOMPARE(tokens.textPrimary().rgba(), 0xFFF2EFF1u);
    QCOMPARE(tokens.textSecondary().rgba(), 0xFFB4ADB3u);
    QCOMPARE(tokens.textStrong().rgba(), 0xFFF2EFF1u);
    QCOMPARE(tokens.dividerColor().rgba(), dyncolor::tonalSpot(BrenmoorTheme::seed, true).outlineVariant);
    QVERIFY(tokens.cardShadows().isEmpty());
}

void TokensTest::themeColorMovesPrimaryNotAccent()
{
    ThemeTokens tokens;
    // Set once, before the loop, so the loop also shows that the chosen colour survives each
    // change of mode.
    tokens.setThemeColor(QColor::fromRgba(0xFF7C5CFC));
    for (bool dark : {false, true}) {
        tokens.setDark(dark);
        QCOMPARE(tokens.primary().rgba(), 0xFF7C5CFCu);
        QCOMPARE(tokens.scheme().value(QStringLiteral("secondary")).value<QColor>().rgba(), 0xFF7C5CFCu);
        // The accent still differs between light and dark, so a user's theme colour must not be
        // expected to reach what is painted with it.
        QCOMPARE(tokens.accentColor().rgba(), dark ? 0xFF8B9BE3u : 0xFF6B7FD7u);
    }
    // The themes themselves keep their own primary.
    QCOMPARE(BrenmoorTheme::lightTheme().scheme.primary, 0xFF6B7FD7u);
    QCOMPARE(BrenmoorTheme::darkTheme().scheme.primary, 0xFF8B9BE3u);
}

void TokensTest::fallbacksOfCardAndInput()
{
    // A copy that loses one source of colour after another, to walk down the chain: input fill,
    // then card colour, then the scheme's surface.
    ThemeData t = BrenmoorTheme::lightTheme();
    t.input.fillColor.reset();
    QCOMPARE(ContextColors::inputBg(t), 0xFFFFFFFFu); // the card colour
    t.card->color.reset();
    // Unlike the colours compared so far, so a match can only come from the surface fallback.
    t.scheme.surface = 0xFF102030;
    QCOMPARE(ContextColors::cardColor(t), 0xFF102030u);
    QCOMPARE(ContextColors::inputBg(t), 0xFF102030u);
    // No card theme at all is a different case from a card theme without a colour: the first must
    // be tested before `card` is dereferenced.
    t.card.reset();
    QCOMPARE(ContextColors::cardColor(t), 0xFF102030u);
}

void TokensTest::applyFontKeepsAbsentStyles()
{
    const ThemeData light = DesktopTypography::applyFont(BrenmoorTheme::lightTheme());
    // A style the theme leaves out must stay out. Creating one just to hold the font would make it
    // count as set.
    QVERIFY(!light.textButton);
    QVERIFY(!light.filledButton);
    QCOMPARE(light.elevatedButton->textStyle->family, QStringLiteral("Microsoft YaHei"));
    QCOMPARE(light.appBar.titleText->fallback, DesktopTypography::fallback());
    QCOMPARE(light.input.hint->family, QStringLiteral("Microsoft YaHei"));
    QVERIFY(!light.input.error);
    // The font is merged into the existing style: the hint gets its family but keeps its colour
    // and alpha.
    QCOMPARE(light.input.hint->color, std::optional<QRgb>(0x998A8A8E));

    const ThemeData dark = DesktopTypography::applyFont(BrenmoorTheme::darkTheme());
    // A button style without a text style is kept without one.
    QVERIFY(dark.elevatedButton);
    QVERIFY(!dark.elevatedButton->textStyle);
    QCOMPARE(dark.chip.label->family, QStringLiteral("Microsoft YaHei"));
    // Fields next to the label that have nothing to do with text must come through unchanged.
    QCOMPARE(dark.chip.selectedColor, std::optional<QRgb>(0x2E8B9BE3));
    QVERIFY(!dark.fab);
}

void TokensTest::designOperations()
{
    QCOMPARE(Ds::elev2(true), (QList<BoxShadow>{{QColor::fromRgba(0x1A000000), 0, 2, 8, 0}}));
    QCOMPARE(Ds::elev2(false), (QList<BoxShadow>{{QColor::fromRgba(0x0A000000), 0, 2, 8, 0}}));
    QCOMPARE(Ds::elev3(true), (QList<BoxShadow>{{QColor::fromRgba(0x66000000), 0, -4, 24, 0}}));
    QCOMPARE(Ds::elev3(false), (QList<BoxShadow>{{QColor::fromRgba(0x24000000), 0, -4, 24, 0}}));
    // The glow is weaker in dark mode (0x24 against 0x33), the reverse of elev2 and elev3, whose
    // shadows are stronger there.
    QCOMPARE(Ds::glow(true), (QList<BoxShadow>{{QColor::fromRgba(0x246B7FD7), 0, 6, 18, 0}}));
    QCOMPARE(Ds::glow(false), (QList<BoxShadow>{{QColor::fromRgba(0x336B7FD7), 0, 6, 18, 0}}));
    const LinearGradientSpec brand = Ds::brand();
    QCOMPARE(brand.begin, QPointF(0, 0));
    QCOMPARE(brand.end, QPointF(1, 1));
    // Both stops hold the same colour, so the brand gradient paints flat from corner to corner.
    QCOMPARE(brand.colors, (QList<QColor>{QColor::fromRgba(0xFF6B7FD7), QColor::fromRgba(0xFF6B7FD7)}));

    // The two loading dots pulse half a period apart.
    QCOMPARE(Ds::pulseDotOpacity(0.25, 0), 1.0);
    QVERIFY(std::abs(Ds::pulseDotOpacity(0.25, 1) - 0.3) < 1e-12);
    // The outer stops lie 0.3 to each side of the position and are held within 0 to 1. At 0.1 they
    // are -0.2, held at 0, and 0.4; at 0.9 they are 0.6 and 1.2, held at 1.
    const QList<double> early = Ds::skeletonStops(0.1);
    const QList<double> late = Ds::skeletonStops(0.9);
    QCOMPARE(early.size(), 3);
    QCOMPARE(early[0], 0.0);
    QVERIFY(qFuzzyCompare(early[2], 0.4));
    QVERIFY(qFuzzyCompare(late[0], 0.6));
    QCOMPARE(late[2], 1.0);

    // The last argument matters to the info tone alone here: danger and warning get 0 and still
    // return their own colours, while info returns what it is given.
    QCOMPARE(dsBannerColor(DsBannerTone::danger, true, 0), 0xFFE08A8Au);
    QCOMPARE(dsBannerColor(DsBannerTone::danger, false, 0), 0xFFC75B5Bu);
    QCOMPARE(dsBannerColor(DsBannerTone::warning, true, 0), 0xFFC75B5Bu);
    QCOMPARE(dsBannerColor(DsBannerTone::info, true, 0xFF8B9BE3), 0xFF8B9BE3u);
    const DsButtonColors secondary = dsButtonColors(DsButtonVariant::secondary, true, 0, true);
    QCOMPARE(secondary.foreground, 0xFF6B7FD7u);
    // The same value as the dark tint of the brand colour in tintReplacesAlpha_data().
    QCOMPARE(secondary.background, 0x336B7FD7u);
    QVERIFY(dsButtonColors(DsButtonVariant::primary, false, 0, true).glow);
    QVERIFY(!dsButtonColors(DsButtonVariant::primary, false, 0, false).glow);
    QCOMPARE(dsButtonColors(DsButtonVariant::ghost, false, 0xFF123456, true).foreground, 0xFF123456u);
}

void TokensTest::hctKnownColours_data()
{
    QTest::addColumn<uint>("argb");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    // The three sRGB primaries have hues far apart and high chroma, so an error in one channel's
    // conversion shows up in at least one row.
    QTest::newRow("red") << 0xFFFF0000u << 27.408 << 113.357 << 53.233;
    QTest::newRow("green") << 0xFF00FF00u << 142.139 << 108.410 << 87.737;
    QTest::newRow("blue") << 0xFF0000FFu << 282.788 << 87.230 << 32.302;
}

void TokensTest::hctKnownColours()
{
    QFETCH(uint, argb);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    const dyncolor::Hct hct = dyncolor::Hct::fromArgb(argb);
    // A plain difference of angles, good enough as none of the rows has a hue near 0. A colour
    // close to the 0/360 seam would need the difference wrapped.
    QVERIFY2(std::abs(hct.hue - hue) < 0.01, qPrintable(QString::number(hct.hue)));
    QVERIFY2(std::abs(hct.chroma - chroma) < 0.01, qPrintable(QString::number(hct.chroma)));
    QVERIFY2(std::abs(hct.tone - tone) < 0.01, qPrintable(QString::number(hct.tone)));
    // An sRGB colour solves back to itself (within one step per channel).
    const QRgb back = dyncolor::Hct::solve(hct.hue, hct.chroma, hct.tone);
    QVERIFY(std::abs(qRed(back) - qRed(argb)) <= 1);
    QVERIFY(std::abs(qGreen(back) - qGreen(argb)) <= 1);
    QVERIFY(std::abs(qBlue(back) - qBlue(argb)) <= 1);
}

void TokensTest::hctSolveHitsTone_data()
{
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    // 120 is more chroma than even the sRGB blue above has (87.230), so these rows ask for colours
    // that solve() can't deliver in full.
    for (double chroma : {6.0, 36.0, 120.0}) {
        for (double tone : {4.0, 10.0, 30.0, 50.0, 80.0, 96.0})
            QTest::addRow("c%g t%g", chroma, tone) << chroma << tone;
    }
}

void TokensTest::hctSolveHitsTone()
{
    QFETCH(double, chroma);
    QFETCH(double, tone);
    const double seedHue = dyncolor::Hct::fromArgb(BrenmoorTheme::seed).hue;
    const QRgb c = dyncolor::Hct::solve(seedHue, chroma, tone);
    // Tone must be met even where the chroma is out of reach; chroma gives way instead, which is
    // why it is only checked against an upper limit below.
    QVERIFY(std::abs(dyncolor::lstarFromArgb(c) - tone) < 0.5);
    const dyncolor::Hct got = dyncolor::Hct::fromArgb(c);
    QVERIFY(got.chroma <= chroma + 1.0);
    // Hue is only meaningful once the colour has some chroma; 8-bit steps
    // move the hue of near-greys a lot.
    if (got.chroma > 10)
        QVERIFY(std::abs(got.hue - seedHue) < 2.0);
}

void TokensTest::springsAndCurves()
{
    QCOMPARE(SpringMotion::press().stiffness, 340.0);
    // Critical damping for a mass of 1, which is 2 x sqrt(stiffness): 2 x sqrt(340) is about
    // 36.878, and 2 x sqrt(260) about 32.249 for the sheet. Such a spring settles without
    // overshooting, so a new stiffness needs a new damping.
    QVERIFY(std::abs(SpringMotion::press().damping - 36.87817782917155) < 1e-9);
    QCOMPARE(SpringMotion::sheet().stiffness, 260.0);
    QVERIFY(std::abs(SpringMotion::sheet().damping - 32.2490309931942) < 1e-9);
    // Both calls must return a reference to one shared object, not a new copy.
    QCOMPARE(&SpringMotion::press(), &SpringMotion::press());
    // A flipped curve runs the same path backwards.
    for (double t : {0.1, 0.35, 0.8}) {
        const double flipped = curves::easeInCubic.flipped().transform(t);
        QVERIFY(std::abs(flipped - (1 - curves::easeInCubic.transform(1 - t))) < 1e-6);
    }
    // The exact cubic gives 1 - 0.5^3 = 0.875; the margin allows for a curve that only
    // approximates it.
    QVERIFY(std::abs(curves::easeOutCubic.transform(0.5) - 0.875) < 0.01);
}

void TokensTest::pageTransitionFrames_data()
{
    QTest::addColumn<double>("primary");
    QTest::addColumn<double>("secondary");
    QTest::addColumn<bool>("reversing");
    QTest::addColumn<double>("slideX");
    QTest::addColumn<double>("slideY");
    QTest::addColumn<double>("opacity");
    QTest::newRow("incoming start") << 0.0 << 0.0 << false << 0.0 << 0.022 << 0.0;
    QTest::newRow("settled") << 1.0 << 0.0 << false << 0.0 << 0.0 << 1.0;
    // The secondary animation moves a page that another one covers: it shifts by -0.06 in x and
    // fades to 0.85, not to 0.
    QTest::newRow("fully covered") << 1.0 << 1.0 << false << -0.06 << 0.0 << 0.85;
    // Leaving ends in the frame where entering began, whichever way the animation runs.
    QTest::newRow("popped away") << 0.0 << 0.0 << true << 0.0 << 0.022 << 0.0;
}

void TokensTest::pageTransitionFrames()
{
    QFETCH(double, primary);
    QFETCH(double, secondary);
    QFETCH(bool, reversing);
    QFETCH(double, slideX);
    QFETCH(double, slideY);
    QFETCH(double, opacity);
    const PageTransitionFrame f = SmoothPageTransitionsBuilder::frame(primary, secondary, reversing);
    // Absolute differences, because many expected values are 0, where a relative comparison such
    // as qFuzzyCompare() is of no use.
    QVERIFY(std::abs(f.slideX - slideX) < 1e-9);
    QVERIFY(std::abs(f.slideY - slideY) < 1e-9);
    QVERIFY(std::abs(f.opacity - opacity) < 1e-9);
}

void TokensTest::iconGlyphs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("set");
    // Holds the expected glyph itself, a character from Unicode's private use area.
    QTest::addColumn<QString>("sameAs");
    QTest::newRow("material") << "info_outline"
                              << "material" << QString(QChar(0xE88F));
    QTest::newRow("material by default") << "info_outline"
                                         << "" << QString(QChar(0xE88F));
    QTest::newRow("rounded variant") << "warning_amber_rounded"
                                     << "material" << QString(QChar(0xF083));
    QTest::newRow("ios name") << "bolt_fill"
                              << "" << QString(QChar(0xEA0B));
    QTest::newRow("ios chevron") << "chevron_right"
                                 << "" << QString(QChar(0xE5CC));
    // An empty set tries the iOS names before the Material ones, so this name gives another glyph
    // than in the next row, where the set is stated. "info_outline" above gives the same glyph
    // either way.
    QTest::newRow("ios arrow") << "arrow_right"
                               << "" << QString(QChar(0xE5C8));
    QTest::newRow("material arrow") << "arrow_right"
                                    << "material" << QString(QChar(0xE5DF));
    // An unknown name gives an empty string, not a substitute glyph.
    QTest::newRow("unknown") << "no_such_icon"
                             << "" << QString();
}

void TokensTest::iconGlyphs()
{
    QFETCH(QString, name);
    QFETCH(QString, set);
    QFETCH(QString, sameAs);
    QCOMPARE(Icons::glyphFor(name, set), sameAs);
}

QTEST_MAIN(TokensTest)
#include "tst_tokens.moc"
