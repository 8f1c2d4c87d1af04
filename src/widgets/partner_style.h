#pragma once

#include "design/design_system.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace bm {

// A box's fill, border and corner radius, as QML reads it.
struct BoxDecoration {
    Q_GADGET
    QML_VALUE_TYPE(boxDecoration)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(qreal radius MEMBER radius)
public:
    QColor color;
    QColor borderColor;
    qreal borderWidth = 0;
    qreal radius = 0;

    bool operator==(const BoxDecoration &o) const = default;
};

// The looks of the study-buddy pages (also used by question practice and
// the community): the soft card, the section header and the gradient-ring
// avatar. Pure functions.
namespace partner {

// The soft card: 0xFF1E1C1F dark, white light; a 0.5-px 0x4A3C3C43 border
// on all sides; corner radius 20.
BoxDecoration softCard(bool dark);

inline constexpr int paletteCount = 4;

// A stable hash of the nickname's UTF-16 text (h = 31 × h + unit, wrapping
// in 32 bits), signed as it comes: the same text always gives the same
// value, in every run and on every machine.
qint32 nicknameHash(const QString &nickname);
// |hash| mod 4, taken on 64 bits so that the most negative hash has a
// magnitude too.
int paletteIndex(qint32 hash);
int paletteIndexFor(const QString &nickname);

struct RingPalette {
    QRgb first;
    QRgb second;
    QRgb initial;
};
// Palette `index` (taken mod 4, never negative).
RingPalette ringPalette(int index);
// A ring colour mixed 55 % of the way towards white, channel by channel.
QRgb faceColor(QRgb ring);
// The ring's shadow: its first colour at 0.35, offset (0, 3), blur 10.
QList<BoxShadow> ringShadows(int index);
// The initial: the nickname's first character, or "?" when it is empty.
QString initial(const QString &nickname);

inline constexpr QRgb onlineDot = 0xFF30D158;

} // namespace partner

// The study-buddy styles for QML. `softCard(Theme.dark)` decorates a
// Rectangle; the avatar's palette comes from `paletteIndex(nickname)`.
class PartnerStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor onlineDotColor READ onlineDotColor CONSTANT)
public:
    using QObject::QObject;

    Q_INVOKABLE bm::BoxDecoration softCard(bool dark) const { return partner::softCard(dark); }
    Q_INVOKABLE int paletteIndex(const QString &nickname) const { return partner::paletteIndexFor(nickname); }
    // [first, second] ring colours of palette `index`.
    Q_INVOKABLE QVariantList ringColors(int index) const;
    // [first, second] face colours of palette `index`.
    Q_INVOKABLE QVariantList faceColors(int index) const;
    Q_INVOKABLE QColor initialColor(int index) const;
    Q_INVOKABLE QVariantList ringShadows(int index) const;
    Q_INVOKABLE QString initial(const QString &nickname) const { return partner::initial(nickname); }
    QColor onlineDotColor() const { return QColor::fromRgba(partner::onlineDot); }
};

} // namespace bm
