/*
 * Turns a nickname into one of four fixed palettes and derives the avatar's colours from it. The
 * text is hashed, the hash is reduced to an index, and ringPalette looks the index up for the
 * ring, face, initial and shadow colours. The functions keep no state; PartnerStyle wraps them and
 * converts their results to types QML can read.
 */
#include "widgets/partner_style.h"

#include "design/colors.h"
#include "widgets/kit_style.h"

#include <cmath>
#include <cstdlib>

namespace bm::partner {

namespace {

constexpr std::array<RingPalette, paletteCount> palettes{{
    {0xFFD9E5F6, 0xFFC7D7EF, 0xFF5B7295},
    {0xFFFBD9E2, 0xFFF6C3D2, 0xFFA85B74},
    {0xFFFBD9C9, 0xFFF6C5AE, 0xFFA85B48},
    {0xFFE4DEF5, 0xFFD3C9EE, 0xFF6E5FA8},
}};

int towardsWhite(int channel, double t)
{
    // With t = 0.55, channel 217 gives 217 + 38 × 0.55 = 237.9, rounded to 238; 255 stays 255.
    return static_cast<int>(std::lround(channel + (255 - channel) * t));
}

} // namespace

BoxDecoration softCard(bool dark)
{
    return BoxDecoration{QColor::fromRgba(dark ? 0xFF1E1C1F : 0xFFFFFFFF), QColor::fromRgba(0x4A3C3C43), 0.5, 20};
}

qint32 nicknameHash(const QString &nickname)
{
    // Unsigned, so that overflow wraps instead of being undefined. "ab" gives 97 × 31 + 98 = 3105.
    quint32 h = 0;
    for (const QChar unit : nickname)
        h = h * 31u + unit.unicode();
    return static_cast<qint32>(h);
}

int paletteIndex(qint32 hash)
{
    // A hash of -5 gives 1 here, but ringPalette would take a raw -5 as 3, so reduce a hash here
    // first.
    return static_cast<int>(std::llabs(static_cast<long long>(hash)) % paletteCount);
}

int paletteIndexFor(const QString &nickname)
{
    return paletteIndex(nicknameHash(nickname));
}

RingPalette ringPalette(int index)
{
    // The second modulo lifts a negative remainder into range: -1 gives (-1 + 4) % 4 = 3.
    return palettes[static_cast<size_t>(((index % paletteCount) + paletteCount) % paletteCount)];
}

QRgb faceColor(QRgb ring)
{
    constexpr double t = 0.55;
    return qRgba(towardsWhite(qRed(ring), t), towardsWhite(qGreen(ring), t), towardsWhite(qBlue(ring), t),
                 qAlpha(ring));
}

QList<BoxShadow> ringShadows(int index)
{
    return {BoxShadow{QColor::fromRgba(colors::withOpacity(ringPalette(index).first, 0.35)), 0, 3, 10, 0}};
}

QString initial(const QString &nickname)
{
    return kit::avatarInitial(nickname);
}

} // namespace bm::partner

namespace bm {

QVariantList PartnerStyle::ringColors(int index) const
{
    const partner::RingPalette p = partner::ringPalette(index);
    return {QColor::fromRgba(p.first), QColor::fromRgba(p.second)};
}

QVariantList PartnerStyle::faceColors(int index) const
{
    const partner::RingPalette p = partner::ringPalette(index);
    return {QColor::fromRgba(partner::faceColor(p.first)), QColor::fromRgba(partner::faceColor(p.second))};
}

QColor PartnerStyle::initialColor(int index) const
{
    return QColor::fromRgba(partner::ringPalette(index).initial);
}

QVariantList PartnerStyle::ringShadows(int index) const
{
    return shadowList(partner::ringShadows(index));
}

} // namespace bm

#include "moc_partner_style.cpp"
