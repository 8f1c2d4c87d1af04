// The kit's rules as pure functions: colours, opacities, sizes, positions
// and texts that the QML draws.

#include "widgets/focus_highlight.h"
#include "widgets/kit_style.h"
#include "widgets/painted_kit.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace bm;

namespace {
// Turns a packed colour into fixed-width text, so a failed comparison prints readable channels in
// AARRGGBB order instead of a decimal number.
QString hex(QRgb c)
{
    // Padding to eight digits keeps a low alpha visible: 0x0F47474A would otherwise lose its
    // leading zero. toUpper() also raises the prefix to "0X", so the last step puts the small x
    // back.
    return QStringLiteral("0x%1")
        .arg(c, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}
} // namespace

// Qt Test calls a slot named with the suffix _data first and then runs the slot of the same name
// once for each row it added. The pairs are matched by name alone, so both must be renamed
// together. Slots without a _data partner run once.
class KitRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedColours_data();
    void fixedColours();
    void shimmerBand_data();
    void shimmerBand();
    void glassLiteOpacity_data();
    void glassLiteOpacity();
    void haloSizes_data();
    void haloSizes();
    void haloPlacesAndSets();
    void frostedBlurWeights_data();
    void frostedBlurWeights();
    void saturationKeepsGreyAndAlpha();
    void phasedShimmer_data();
    void phasedShimmer();
    void tintBarFraction_data();
    void tintBarFraction();
    void dayBarColours_data();
    void dayBarColours();
    void ambientBlobs();
    void unreadDot_data();
    void unreadDot();
    void avatarInitial_data();
    void avatarInitial();
    void countUpText_data();
    void countUpText();
    void pageCounterAndZoom();
    void focusRing_data();
    void focusRing();
    void activationKeys_data();
    void activationKeys();
    void flowBorderAngle();
};

void KitRulesTest::fixedColours_data()
{
    // The values streamed into a row must have exactly the column's type, hence the uint casts on
    // the results and the u suffix on the literals.
    QTest::addColumn<uint>("actual");
    QTest::addColumn<uint>("expected");
    QTest::newRow("shimmer base dark") << uint(kit::shimmerColors(true).base) << 0xFF2C2C2Eu;
    QTest::newRow("shimmer highlight dark") << uint(kit::shimmerColors(true).highlight) << 0xFF3A3A3Cu;
    QTest::newRow("shimmer base light") << uint(kit::shimmerColors(false).base) << 0xFFECECF0u;
    QTest::newRow("shimmer highlight light") << uint(kit::shimmerColors(false).highlight) << 0xFFF6F6F9u;
    // The alpha here is the opacity that glassLiteOpacity() checks, scaled to a byte: 0.829 × 255
    // = 211.4, rounded to 211 = 0xD3. In the light theme 0.6 × 255 = 153 = 0x99.
    QTest::newRow("glass lite dark 0.05") << uint(kit::glassLiteFill(true, 0.05)) << 0xD31E1C1Fu;
    QTest::newRow("glass lite light 0.05") << uint(kit::glassLiteFill(false, 0.05)) << 0x99FFFFFFu;
    QTest::newRow("glass lite border dark") << uint(kit::glassLiteBorder(true)) << 0x24FFFFFFu;
    QTest::newRow("glass lite border light") << uint(kit::glassLiteBorder(false)) << 0xCCFFFFFFu;
    QTest::newRow("glass surface dark") << uint(kit::glassSurfaceFill(true)) << 0x9E1E1C1Fu;
    QTest::newRow("glass surface light") << uint(kit::glassSurfaceFill(false)) << 0x8CFFFFFFu;
    QTest::newRow("capsule dark") << uint(kit::capsuleFill(true)) << 0xAD29262Au;
    QTest::newRow("capsule light") << uint(kit::capsuleFill(false)) << 0xADFFFFFFu;
    // The first flag wins over the second: a selected chip is white even with an icon. Unselected,
    // the icon decides between the first colour passed in and the second.
    QTest::newRow("chip selected") << uint(kit::capsuleForeground(true, true, 0xFF6B7FD7, 0xFF444444)) << 0xFFFFFFFFu;
    QTest::newRow("chip with icon") << uint(kit::capsuleForeground(false, true, 0xFF6B7FD7, 0xFF444444)) << 0xFF6B7FD7u;
    QTest::newRow("chip without icon") << uint(kit::capsuleForeground(false, false, 0xFF6B7FD7, 0xFF444444))
                                       << 0xFF444444u;
    QTest::newRow("halo base dark") << uint(kit::haloBase(true)) << 0xFF141315u;
    QTest::newRow("halo base light") << uint(kit::haloBase(false)) << 0xFFF7F4F1u;
    // The veil is a pair, top then bottom. In the dark theme both ends share one colour and differ
    // only in alpha, 0xB3 against 0xCC.
    QTest::newRow("veil dark top") << uint(kit::haloVeil(true).first) << 0xB3141315u;
    QTest::newRow("veil dark bottom") << uint(kit::haloVeil(true).second) << 0xCC141315u;
    QTest::newRow("veil light") << uint(kit::haloVeil(false).first) << 0x33FFFFFFu;
    // The end takes the given opacity and the start lies 0.06 below it: 0.45 × 255 rounds to 115 =
    // 0x73, and 0.39 × 255 rounds to 99 = 0x63. The tint's own alpha of 0xFF is replaced.
    QTest::newRow("frosted dark start") << uint(kit::frostedTint(true, 0xFF1A181B, 0.45).first) << 0x631A181Bu;
    QTest::newRow("frosted dark end") << uint(kit::frostedTint(true, 0xFF1A181B, 0.45).second) << 0x731A181Bu;
    // 0.04 - 0.06 would be negative, so the alpha stops at 0 instead of wrapping round to a large
    // byte. The colour channels are still kept.
    QTest::newRow("frosted dark start floors at 0")
        << uint(kit::frostedTint(true, 0xFF1A181B, 0.04).first) << 0x001A181Bu;
    QTest::newRow("frosted light start") << uint(kit::frostedTint(false, 0xFFFFFFFF, 0.2).first) << 0x24FFFFFFu;
    QTest::newRow("frosted light end") << uint(kit::frostedTint(false, 0xFFFFFFFF, 0.2).second) << 0x33FFFFFFu;
    QTest::newRow("frosted border dark") << uint(kit::frostedBorder(true)) << 0x24FFFFFFu;
    QTest::newRow("frosted border light") << uint(kit::frostedBorder(false)) << 0x73FFFFFFu;
    QTest::newRow("frosted highlight dark") << uint(kit::frostedHighlight(true)) << 0x08FFFFFFu;
    QTest::newRow("frosted highlight light") << uint(kit::frostedHighlight(false)) << 0x47FFFFFFu;
    QTest::newRow("sheet shadow light") << uint(kit::arcShadow(false)) << 0x1447474Au;
    QTest::newRow("sheet shadow dark") << uint(kit::arcShadow(true)) << 0x00000000u;
    QTest::newRow("mark circle light") << uint(kit::brandMarkCircle(false)) << 0xFFD5E2F4u;
    // Same colour as in the light theme, with only the alpha lowered from 0xFF to 0x40.
    QTest::newRow("mark circle dark") << uint(kit::brandMarkCircle(true)) << 0x40D5E2F4u;
    QTest::newRow("mark text light") << uint(kit::brandMarkText(false)) << 0xFF5B7295u;
    QTest::newRow("mark text dark") << uint(kit::brandMarkText(true)) << 0xFFFFFFFFu;
    // dayBarColours_data() expects these same two colours for a day without a known entry, so a
    // change to the track has to be made in both tables.
    QTest::newRow("tint bar track dark") << uint(kit::tintBarTrack(true)) << 0x1FFFFFFFu;
    QTest::newRow("tint bar track light") << uint(kit::tintBarTrack(false)) << 0x1F787880u;
}

void KitRulesTest::fixedColours()
{
    QFETCH(uint, actual);
    QFETCH(uint, expected);
    QCOMPARE(hex(actual), hex(expected));
}

void KitRulesTest::shimmerBand_data()
{
    // Each row gives five stops: the box's left edge, the band's start, centre and end, and the
    // box's right edge. The band reaches 0.045 to either side of its centre, which stands at 0.05
    // + 1.2 × v.
    QTest::addColumn<double>("v");
    QTest::addColumn<QList<double>>("positions");
    QTest::addColumn<QList<double>>("opacities");
    // The band's centre crosses from -0.9 to 1.5 in alignment units, that
    // is from 0.05 to 1.25 of the box.
    QTest::newRow("start") << 0.0 << QList<double>{0, 0.005, 0.05, 0.095, 1} << QList<double>{0, 0, 1, 0, 0};
    // The centre is 0.05 + 1.2 × 0.5 = 0.65, so the band runs from 0.605 to 0.695.
    QTest::newRow("middle") << 0.5 << QList<double>{0, 0.605, 0.65, 0.695, 1} << QList<double>{0, 0, 1, 0, 0};
    // Past the right edge the band is cut where the box ends.
    QTest::newRow("leaving") << 0.8 << QList<double>{0, 0.965, 1, 1, 1}
                             << QList<double>{0, 0, 0.035 / 0.045, 0.035 / 0.045, 0.035 / 0.045};
    // The band would start at 1.25 - 0.045 = 1.205, wholly outside, so its stops collapse onto the
    // edge with no opacity left.
    QTest::newRow("gone") << 1.0 << QList<double>{0, 1, 1, 1, 1} << QList<double>{0, 0, 0, 0, 0};
}

void KitRulesTest::shimmerBand()
{
    QFETCH(double, v);
    QFETCH(QList<double>, positions);
    QFETCH(QList<double>, opacities);
    const QList<kit::BandStop> band = kit::shimmerBand(v);
    // A failed QCOMPARE leaves the function, so the loop below can't index past the end of a
    // shorter list.
    QCOMPARE(band.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // The positions come from floating-point sums, hence a tolerance rather than equality. The
        // message names the stop that is off.
        QVERIFY2(std::abs(band[i].position - positions[i]) < 1e-9, qPrintable(QString::number(i)));
        QVERIFY2(std::abs(band[i].opacity - opacities[i]) < 1e-9, qPrintable(QString::number(i)));
    }
}

void KitRulesTest::glassLiteOpacity_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("strength");
    QTest::addColumn<double>("opacity");
    // The dark rows fit 0.82 + 0.18 × strength with a ceiling of 0.94: 0.82 + 0.009 = 0.829, while
    // strength 1 would give 1.0 and is cut.
    QTest::newRow("dark 0.05") << true << 0.05 << 0.829;
    // The light rows fit 0.55 + strength with a ceiling of 0.9: 0.05 gives 0.6, and 0.5 would give
    // 1.05 and is cut. A negative strength counts as none and stays at 0.55.
    QTest::newRow("light 0.05") << false << 0.05 << 0.6;
    QTest::newRow("light 0.5 clamps") << false << 0.5 << 0.9;
    QTest::newRow("dark 1 clamps") << true << 1.0 << 0.94;
    QTest::newRow("dark 0") << true << 0.0 << 0.82;
    QTest::newRow("light negative") << false << -0.3 << 0.55;
}

void KitRulesTest::glassLiteOpacity()
{
    QFETCH(bool, dark);
    QFETCH(double, strength);
    QFETCH(double, opacity);
    QVERIFY(std::abs(kit::glassLiteOpacity(dark, strength) - opacity) < 1e-9);
    // One soft shadow in a light theme only.
    const QList<BoxShadow> shadows = kit::glassLiteShadows(dark);
    // The strength plays no part in the shadows, so every row of the same theme expects the same
    // result.
    if (dark) {
        QVERIFY(shadows.isEmpty());
    } else {
        QCOMPARE(shadows.size(), 1);
        QCOMPARE(hex(shadows[0].color.rgba()), hex(0x0F47474A));
        QCOMPARE(shadows[0].offsetY, 3.0);
        QCOMPARE(shadows[0].blur, 10.0);
    }
}

void KitRulesTest::haloSizes_data()
{
    QTest::addColumn<double>("shortest");
    QTest::addColumn<double>("size");
    // The size is 0.55 of the shortest side, held between 240 and 420: 720 × 0.55 = 396.
    QTest::newRow("1280 x 720") << 720.0 << 396.0;
    // 436 × 0.55 = 239.8 is just under the floor, and 764 × 0.55 = 420.2 just over the ceiling, so
    // these two rows sit right at the limits.
    QTest::newRow("436 and less") << 436.0 << 240.0;
    QTest::newRow("tiny") << 100.0 << 240.0;
    QTest::newRow("764 and more") << 764.0 << 420.0;
    QTest::newRow("huge") << 2000.0 << 420.0;
}

void KitRulesTest::haloSizes()
{
    QFETCH(double, shortest);
    QFETCH(double, size);
    QCOMPARE(kit::haloSize(shortest), size);
    // The area stays 1280 × 720 in every row while the shortest side varies, which shows that the
    // halos take their size from the last argument and not from the area.
    const QList<kit::Halo> halos = kit::halos(0, false, QSizeF(1280, 720), shortest);
    QCOMPARE(halos[0].rect.width(), size);
    QCOMPARE(halos[2].rect.width(), size);
    // The middle halo is 1.15 times as wide as its neighbours, and the factor applies after the
    // limits: at the ceiling it is 483, above 420.
    QVERIFY(std::abs(halos[1].rect.width() - 1.15 * size) < 1e-9);
}

void KitRulesTest::haloPlacesAndSets()
{
    // Set 0's first halo at (-0.75, -0.85) on a 1280 × 720 screen.
    const QList<kit::Halo> light = kit::halos(0, false, QSizeF(1280, 720), 720);
    // An alignment a places the halo at (free space / 2) × (1 + a). Across that is 442 × 0.25 =
    // 110.5, and down 162 × 0.15 = 24.3.
    QVERIFY(std::abs(light[0].rect.x() - (1280 - 396) / 2.0 * 0.25) < 1e-9);
    QVERIFY(std::abs(light[0].rect.y() - (720 - 396) / 2.0 * 0.15) < 1e-9);
    QCOMPARE(hex(light[0].color), hex(0x80FFC9D4));
    QCOMPARE(hex(light[1].color), hex(0x80FFDDB8));
    QCOMPARE(hex(light[2].color), hex(0x80C4D8FF));
    const QList<kit::Halo> dark = kit::halos(0, true, QSizeF(1280, 720), 720);
    // The dark theme has its own colours and a much lower alpha, 0x24 instead of 0x80.
    QCOMPARE(hex(dark[0].color), hex(0x246B4A52));
    QCOMPARE(hex(dark[1].color), hex(0x246B573D));
    QCOMPARE(hex(dark[2].color), hex(0x24465575));
    // Variants repeat every three, negatives included.
    QCOMPARE(kit::haloSet(3), 0);
    QCOMPARE(kit::haloSet(4), 1);
    // In C++ -1 % 3 is -1, which can't serve as a list index, so the remainder has to be shifted
    // into 0 to 2.
    QCOMPARE(kit::haloSet(-1), 2);
    QCOMPARE(kit::halos(3, false, QSizeF(800, 600), 600), kit::halos(0, false, QSizeF(800, 600), 600));
    QCOMPARE(kit::halos(4, true, QSizeF(800, 600), 600), kit::halos(1, true, QSizeF(800, 600), 600));
    // The two comparisons above would also hold if all variants looked alike; this one proves that
    // two sets differ.
    QVERIFY(kit::halos(1, true, QSizeF(800, 600), 600) != kit::halos(2, true, QSizeF(800, 600), 600));
}

void KitRulesTest::frostedBlurWeights_data()
{
    QTest::addColumn<double>("blur");
    QTest::addColumn<QList<double>>("weights");
    // The sidebar's blur of 28 (radius 56) lies between the eighth and the
    // sixteenth level.
    QTest::newRow("sidebar") << 28.0 << QList<double>{0, 0.067102, 0.240261, 0.41342, 0.279217};
    // The radius is twice the blur: 40 would give 80 and is held at 64, where the last two levels
    // carry equal weight.
    QTest::newRow("radius capped at 64") << 40.0 << QList<double>{0, 0, 0.2, 0.4, 0.4};
    QTest::newRow("none: the first level only") << 0.0 << QList<double>{1, 0, 0, 0, 0};
    QTest::newRow("negative as none") << -5.0 << QList<double>{1, 0, 0, 0, 0};
}

void KitRulesTest::frostedBlurWeights()
{
    QFETCH(double, blur);
    QFETCH(QList<double>, weights);
    const QList<double> got = kit::frostedBlurWeights(blur);
    QCOMPARE(got.size(), weights.size());
    double sum = 0;
    for (qsizetype i = 0; i < got.size(); ++i) {
        // The expected weights are written with six decimals, so they can only be matched to about
        // 1e-5.
        QVERIFY2(std::abs(got[i] - weights[i]) < 1e-5, qPrintable(QStringLiteral("level %1: %2").arg(i).arg(got[i])));
        sum += got[i];
    }
    // The weights blend levels of one picture, so they must add up to 1 or the result would turn
    // darker or lighter. The sum uses the computed values, not the rounded ones, and can be held
    // to a far tighter limit.
    QVERIFY(std::abs(sum - 1) < 1e-12);
}

void KitRulesTest::saturationKeepsGreyAndAlpha()
{
    // The matrix has four rows of five: the factors for red, green, blue and alpha, then an
    // offset.
    const QList<double> m = kit::saturationMatrix(1.7);
    QCOMPARE(m.size(), 20);
    // A grey stays grey; alpha passes unchanged; a pure red gets redder.
    for (int row = 0; row < 3; ++row) {
        // With equal channels g, a row yields g × (sum of its three colour factors), so a sum of 1
        // returns g itself.
        const double sum = m[row * 5] + m[row * 5 + 1] + m[row * 5 + 2];
        QVERIFY(std::abs(sum - 1.0) < 1e-12);
    }
    // The fourth row makes alpha. The extra parentheses stop the preprocessor from taking the
    // commas in the braces as separate macro arguments.
    QCOMPARE(m.mid(15), (QList<double>{0, 0, 0, 1, 0}));
    // Red's share of red: 0.213 × (1 - 1.7) + 1.7 = 1.5509, above 1, so red grows.
    QVERIFY(std::abs(m[0] - (0.213 * -0.7 + 1.7)) < 1e-12);
    // Red's share of green is negative: a red input pulls green down, which is what raises the
    // saturation.
    QVERIFY(m[5] < 0);
}

void KitRulesTest::phasedShimmer_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("opacity");
    // The opacity follows a sine, 0.108 + 0.012 × sin(2π(t + phase)), so it swings between 0.096
    // and 0.12. The phase counts in whole turns, not radians.
    QTest::newRow("t 0") << 0.0 << 0.0 << 0.108;
    QTest::newRow("t 0.25") << 0.25 << 0.0 << 0.12;
    QTest::newRow("t 0.75") << 0.75 << 0.0 << 0.096;
    QTest::newRow("phase shifts") << 0.5 << 0.25 << 0.096;
    // 0.9 + 0.35 = 1.25 is the same point as 0.25, the crest.
    QTest::newRow("wraps past 1") << 0.9 << 0.35 << 0.12;
    // 0 - 0.25 falls on the same point as 0.75, the trough.
    QTest::newRow("negative phase") << 0.0 << -0.25 << 0.096;
}

void KitRulesTest::phasedShimmer()
{
    QFETCH(double, t);
    QFETCH(double, phase);
    QFETCH(double, opacity);
    QVERIFY2(std::abs(kit::phasedShimmerOpacity(t, phase) - opacity) < 1e-9,
             qPrintable(QString::number(kit::phasedShimmerOpacity(t, phase))));
    // The fill rounds to the nearest byte: 0.12 × 255 = 30.6 becomes 31, where cutting off would
    // give 30.
    QCOMPARE(qAlpha(kit::phasedShimmerFill(false, t, phase)), int(std::lround(opacity * 255)));
    // The mask drops the alpha checked above. The light theme shimmers in black and the dark one
    // in white.
    QCOMPARE(kit::phasedShimmerFill(false, t, phase) & 0xFFFFFF, 0x000000u);
    QCOMPARE(kit::phasedShimmerFill(true, t, phase) & 0xFFFFFF, 0xFFFFFFu);
}

void KitRulesTest::tintBarFraction_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("fraction");
    QTest::newRow("over full") << 1.4 << 1.0;
    QTest::newRow("below empty") << -0.2 << 0.0;
    QTest::newRow("half") << 0.5 << 0.5;
    // Comparisons with NaN are false, so std::clamp would hand it back unchanged; it needs its own
    // case to end as an empty bar.
    QTest::newRow("not a number") << std::nan("") << 0.0;
}

void KitRulesTest::tintBarFraction()
{
    QFETCH(double, value);
    QFETCH(double, fraction);
    QCOMPARE(kit::tintBarFraction(value), fraction);
}

void KitRulesTest::dayBarColours_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("colour");
    QTest::newRow("1 dark") << 1 << true << 0xFF8B9BE3u;
    QTest::newRow("1 light") << 1 << false << 0xFF6B7FD7u;
    // Entry 2 is entry 1's colour with the alpha lowered to 0x73, in both themes.
    QTest::newRow("2 dark") << 2 << true << 0x738B9BE3u;
    QTest::newRow("2 light") << 2 << false << 0x736B7FD7u;
    QTest::newRow("3") << 3 << false << 0xFFF2A65Au;
    // 0 and values outside 1 to 3, negatives included, fall back to the faint track colour.
    QTest::newRow("0 dark") << 0 << true << 0x1FFFFFFFu;
    QTest::newRow("0 light") << 0 << false << 0x1F787880u;
    QTest::newRow("7 light") << 7 << false << 0x1F787880u;
    QTest::newRow("-1 dark") << -1 << true << 0x1FFFFFFFu;
}

void KitRulesTest::dayBarColours()
{
    QFETCH(int, entry);
    QFETCH(bool, dark);
    QFETCH(uint, colour);
    QCOMPARE(hex(kit::dayBarColor(entry, dark)), hex(colour));
}

void KitRulesTest::ambientBlobs()
{
    const QSizeF area(1000, 800);
    // Both progress values at 0 give the resting places, and at 1 the far end of the drift. Blobs
    // 2 and 3 are anchored to the right and bottom sides, so their places follow the area's size.
    const QList<QRectF> rest = kit::ambientBlobRects(0, 0, area);
    QCOMPARE(rest[0], QRectF(-80, -120, 520, 520));
    // Blob 2's right edge stands 120 px beyond the right side.
    QCOMPARE(rest[1], QRectF(1000 + 120 - 430, 40, 430, 430));
    // Blob 3's bottom edge stands 160 px below the bottom side.
    QCOMPARE(rest[2], QRectF(40, 800 + 160 - 380, 380, 380));
    const QList<QRectF> far = kit::ambientBlobRects(1, 1, area);
    // Only the corners are compared here. Blob 1 has moved by 50 across and 40 down from its
    // resting place.
    QCOMPARE(far[0].topLeft(), QPointF(-30, -80));
    QCOMPARE(far[1].topLeft(), QPointF(1000 + 160 - 430, -20));
    QCOMPARE(far[2].topLeft(), QPointF(100, 800 + 110 - 380));
    const QList<QRgb> colours = kit::ambientBlobColors(0x405B6CFF, 0x389B5BFF);
    QCOMPARE(hex(colours[0]), hex(0x405B6CFF));
    QCOMPARE(hex(colours[1]), hex(0x389B5BFF));
    // The third blob reuses the first colour's channels, with its alpha replaced by 0xB3.
    QCOMPARE(hex(colours[2]), hex(0xB35B6CFF));
}

void KitRulesTest::unreadDot_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // One digit gets no text, only the dot. Text starts at 10, and from 100 on it stays "99+".
    // Zero and negatives also give an empty text.
    QTest::newRow("1") << 1 << QString();
    QTest::newRow("9") << 9 << QString();
    QTest::newRow("10") << 10 << QStringLiteral("10");
    QTest::newRow("99") << 99 << QStringLiteral("99");
    QTest::newRow("100") << 100 << QStringLiteral("99+");
    QTest::newRow("2500") << 2500 << QStringLiteral("99+");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("negative") << -4 << QString();
}

void KitRulesTest::unreadDot()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(kit::unreadDotText(count), text);
}

void KitRulesTest::avatarInitial_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("initial");
    // The initial is the first character as a reader sees it, which can span several UTF-16 units.
    // Taking one QChar would be enough for the Chinese and Latin rows only.
    QTest::newRow("empty") << QString() << QStringLiteral("?");
    QTest::newRow("Chinese") << QStringLiteral("澄屿同学") << QStringLiteral("澄");
    QTest::newRow("Latin") << QStringLiteral("alice") << QStringLiteral("a");
    // Three emoji joined by zero-width joiners: eight UTF-16 units that must stay together.
    QTest::newRow("family emoji") << QStringLiteral("👨‍👩‍👧小组") << QStringLiteral("👨‍👩‍👧");
    QTest::newRow("skin tone") << QStringLiteral("👍🏽ok") << QStringLiteral("👍🏽");
    // A flag is a pair of regional indicators, each a surrogate pair. Stopping after the first
    // code point would leave half a flag.
    QTest::newRow("flag") << QStringLiteral("🇨🇳中国") << QStringLiteral("🇨🇳");
    QTest::newRow("combining accent") << QStringLiteral("e\u0301cole") << QStringLiteral("e\u0301");
    QTest::newRow("astral character") << QStringLiteral("𠀀x") << QStringLiteral("𠀀");
}

void KitRulesTest::avatarInitial()
{
    QFETCH(QString, nickname);
    QFETCH(QString, initial);
    QCOMPARE(kit::avatarInitial(nickname), initial);
}

void KitRulesTest::countUpText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("87.6") << 87.6 << QStringLiteral("88");
    QTest::newRow("87.4") << 87.4 << QStringLiteral("87");
    // Halves round away from zero, in both directions: 2.5 gives 3 and -2.5 gives -3.
    QTest::newRow("half up") << 2.5 << QStringLiteral("3");
    QTest::newRow("negative half") << -2.5 << QStringLiteral("-3");
    // Rounding -0.4 as a floating-point number yields negative zero, which must not show up as
    // "-0".
    QTest::newRow("small negative") << -0.4 << QStringLiteral("0");
    QTest::newRow("not a number") << std::nan("") << QStringLiteral("0");
}

void KitRulesTest::countUpText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(kit::countUpText(value), text);
}

void KitRulesTest::pageCounterAndZoom()
{
    // The index counts from 0 and the text from 1. With one page or none there is nothing to
    // count, so the text is empty.
    QCOMPARE(kit::pageCounterText(1, 5), QStringLiteral("2 / 5"));
    QCOMPARE(kit::pageCounterText(2, 5), QStringLiteral("3 / 5"));
    QCOMPARE(kit::pageCounterText(0, 1), QString());
    QCOMPARE(kit::pageCounterText(0, 0), QString());
    // Zoom is held between 0.9 and 4.0, so it can go slightly below full size.
    QCOMPARE(kit::clampZoom(0.5), 0.9);
    QCOMPARE(kit::clampZoom(2.0), 2.0);
    QCOMPARE(kit::clampZoom(9.0), 4.0);
}

void KitRulesTest::focusRing_data()
{
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    // The ring needs all three conditions. Each row below turns off just one of them, so each is
    // shown to matter by itself.
    QTest::newRow("keyboard focus") << true << true << true << true;
    QTest::newRow("pointer focus") << true << false << true << false;
    QTest::newRow("no focus") << false << true << true << false;
    QTest::newRow("disabled") << true << true << false << false;
}

void KitRulesTest::focusRing()
{
    QFETCH(bool, focus);
    QFETCH(bool, keyboard);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    QCOMPARE(FocusHighlight::ringShown(focus, keyboard, enabled), shown);
    // The colours don't depend on the row's flags; they are simply checked again with each row.
    // Both themes use the same alpha, 0x66.
    QCOMPARE(hex(FocusHighlight::ringColor(true).rgba()), hex(0x66A9B6EA));
    QCOMPARE(hex(FocusHighlight::ringColor(false).rgba()), hex(0x665666C4));
}

void KitRulesTest::activationKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("activates");
    // Keys and modifiers travel as plain ints, the form isActivationKey() is called with.
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false;
    // The keypad's Enter is a different key code, Key_Enter, and arrives with a modifier of its
    // own. It doesn't activate.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << false;
}

void KitRulesTest::activationKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, activates);
    QCOMPARE(FocusHighlight::isActivationKey(key, modifiers), activates);
}

void KitRulesTest::flowBorderAngle()
{
    QCOMPARE(FlowBorderItem::angleFor(0), 0.0);
    QVERIFY(std::abs(FlowBorderItem::angleFor(0.25) - std::numbers::pi / 2) < 1e-12);
    // A full turn gives 2π and does not wrap back to 0.
    QVERIFY(std::abs(FlowBorderItem::angleFor(1) - 2 * std::numbers::pi) < 1e-12);
}

// Creates a main() with a QCoreApplication and no GUI application, so the tests here must not need
// a window or a screen. The .moc include after it is required because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(KitRulesTest)
#include "tst_kit_rules.moc"
