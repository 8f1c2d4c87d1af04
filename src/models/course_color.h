#pragma once

#include <QColor>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// The colour of a course. The server sends `color` either as an integer,
// used unchanged as the 32-bit ARGB value (its low 32 bits), or as a text
// "#RRGGBB", which reads as the opaque 0xFFRRGGBB. A course without a
// colour, or with any other value, is drawn in "#4F46E5".
struct CourseColor {
    static constexpr quint32 kDefaultArgb = 0xFF4F46E5u;
    static QString defaultText() { return QStringLiteral("#4F46E5"); }

    // The ARGB value of a course's `color` as the server sent it.
    static quint32 argb(const QJsonValue &color);
    // "#RRGGBB" (exactly six hexadecimal digits) as 0xFFRRGGBB; none for any
    // other text.
    static std::optional<quint32> fromText(const QString &text);
    static QColor color(const QJsonValue &value) { return QColor::fromRgba(argb(value)); }
    // "#RRGGBB" of an ARGB value (alpha left out), upper case.
    static QString toText(quint32 argb);
};

} // namespace bm
