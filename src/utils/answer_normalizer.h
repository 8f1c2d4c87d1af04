#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace bm {

// Answer texts of choice questions reduced to their option letters, so that
// "a, c", "C A" and "AC" compare equal.
class AnswerNormalizer
{
public:
    // The last letter that can label an option of `optionCount` options:
    // never below "E" (an option text may carry a label up to E), and "Z"
    // at most.
    static QChar lastLetter(int optionCount);

    // An empty text gives the empty text. Otherwise the text is trimmed and
    // upper-cased, everything but the letters A to `lastLetter` is dropped,
    // and the letters are sorted and joined without separator.
    static QString normalize(const QString &text, QChar lastLetter = QLatin1Char('E'));

    // The letters of a question's stored answer, normalised. For a judge
    // question (`matchTexts`) an answer written as an option's text ("正确",
    // "错误", "True") is first matched against the option texts with their
    // labels removed and gives that option's letter.
    static QString correctLetters(const QString &answer, const QStringList &options, bool matchTexts = false);

    // Whether the student's answer (the empty text when none) matches.
    static bool isCorrect(const QString &userAnswer, const QString &answer, const QStringList &options,
                          bool matchTexts = false);
};

} // namespace bm
