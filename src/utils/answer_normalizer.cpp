/*
 * Grades choice answers by reducing both sides to sorted option letters and comparing the strings.
 * The option count sets which letters survive. Only the stored answer may be matched by option
 * text first; the student's is read as letters.
 */
#include "utils/answer_normalizer.h"

#include "utils/option_label.h"

#include <algorithm>

namespace bm {

QChar AnswerNormalizer::lastLetter(int optionCount)
{
    // No options still gives 'E'; 7 options give 'A' + 6 = 'G'.
    const int count = std::clamp(optionCount, 5, 26);
    return QChar(u'A' + count - 1);
}

QString AnswerNormalizer::normalize(const QString &text, QChar lastLetter)
{
    if (text.isEmpty())
        return {};
    const QString upper = text.trimmed().toUpper();
    QString letters;
    for (const QChar c : upper) {
        if (c >= QLatin1Char('A') && c <= lastLetter)
            letters.append(c);
    }
    // Sorting drops no duplicates: "AA" stays "AA" and differs from "A".
    std::sort(letters.begin(), letters.end());
    return letters;
}

QString AnswerNormalizer::correctLetters(const QString &answer, const QStringList &options, bool matchTexts)
{
    const QChar last = lastLetter(int(options.size()));
    if (matchTexts) {
        const QString wanted = answer.trimmed();
        for (int i = 0; !wanted.isEmpty() && i < options.size() && i < 26; ++i) {
            // The comparison is case-sensitive, and the first matching option wins.
            if (OptionLabel::strip(options.at(i), QLatin1Char('E')).trimmed() == wanted)
                return OptionLabel::letter(i);
        }
    }
    return normalize(answer, last);
}

bool AnswerNormalizer::isCorrect(const QString &userAnswer, const QString &answer, const QStringList &options,
                                 bool matchTexts)
{
    return normalize(userAnswer, lastLetter(int(options.size()))) == correctLetters(answer, options, matchTexts);
}

} // namespace bm
