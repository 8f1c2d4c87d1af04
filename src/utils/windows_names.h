#pragma once

#include <QStringView>

namespace bm {

namespace windows_names_detail {

// Whether `text`, lower-cased one character at a time, equals `lower`.
inline bool equalsLowered(QStringView text, QStringView lower)
{
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).toLower() != lower.at(i))
            return false;
    }
    return true;
}

// Windows treats COM¹ … LPT³ like COM1 … LPT3.
inline bool isSuperscriptDigit(QChar c)
{
    return c == QChar(0x00B9) || c == QChar(0x00B2) || c == QChar(0x00B3);
}

} // namespace windows_names_detail

// Whether a path part names a Windows device (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9). Windows looks at the name before the first "." or ":", ignoring
// blanks before it, so "con.py", "con:x.py" and "con .py" are all the console.
// Header-only, so the single-source fuzz and bench builds need nothing more.
inline bool isReservedWindowsName(QStringView part)
{
    using windows_names_detail::equalsLowered;
    qsizetype stop = 0;
    while (stop < part.size() && part.at(stop) != u'.' && part.at(stop) != u':')
        ++stop;
    QStringView base = part.left(stop);
    while (!base.isEmpty() && base.back() == u' ')
        base.chop(1);
    for (QStringView device : {u"con", u"prn", u"aux", u"nul"}) {
        if (equalsLowered(base, device))
            return true;
    }
    if (base.size() == 4 && (equalsLowered(base.left(3), u"com") || equalsLowered(base.left(3), u"lpt"))) {
        const QChar digit = base.at(3);
        return (digit >= u'1' && digit <= u'9') || windows_names_detail::isSuperscriptDigit(digit);
    }
    return false;
}

} // namespace bm
