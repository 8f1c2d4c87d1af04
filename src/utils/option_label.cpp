/*
 * Removes the letter label from a choice option's text and makes the letter for a position.
 */
#include "utils/option_label.h"

namespace bm {

QString OptionLabel::strip(const QString &text, QChar lastLetter)
{
    if (text.size() < 2)
        return text;
    const QChar first = text.at(0);
    if (first < QLatin1Char('A') || first > lastLetter)
        return text;
    const QChar mark = text.at(1);
    if (mark != QLatin1Char('.') && mark != QChar(0x3001) /* 、 */ && mark != QChar(0xFF0E) /* ． */)
        return text;
    qsizetype at = 2;
    // In "A. Paris" the index moves from 2 to 3, leaving "Paris"; a bare "A." leaves an empty
    // text.
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return text.mid(at);
}

QString OptionLabel::letter(int position)
{
    return QString(QChar(65 + position));
}

} // namespace bm
