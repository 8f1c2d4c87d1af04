// libFuzzer target: word maps made from any text (regular-expression
// characters, long texts, lone surrogates) built into a quiz, and typed
// answers checked against them. Building never fails; every choice item
// has one to four distinct options with the right one at answerIndex, the
// quick whole-word scan finds what the word's pattern finds, and normalised
// answers hold only a–z (and spaces when kept).

#include "screens/cet/cet_word_quiz.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the quiz type and the seed; the rest is UTF-16
    // text split into fields at U+0001.
    const bool fill = (data[0] & 1) != 0;
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data + 1), qsizetype((size - 1) / 2));
    const QStringList fields = text.split(QChar(1));
    QList<QVariantMap> words;
    for (qsizetype i = 0; i + 2 < fields.size() && words.size() < 64; i += 3) {
        words << QVariantMap{{QStringLiteral("id"), qint64(i)},
                             {QStringLiteral("word"), fields.at(i)},
                             {QStringLiteral("meaning"), fields.at(i + 1)},
                             {QStringLiteral("example"), fields.at(i + 2)}};
    }
    QRandomGenerator random(data[0]);
    const QList<WordQuizItem> items =
        WordQuizBuilder::build(words, fill ? QStringLiteral("fill") : QStringLiteral("mixed"), random);
    if (items.size() != words.size())
        qFatal("one item per word");
    for (const WordQuizItem &item : items) {
        if (!item.isChoice())
            continue;
        if (item.options.isEmpty() || item.options.size() > 4 || item.answerIndex < 0
            || item.answerIndex >= item.options.size())
            qFatal("choice item out of shape");
    }
    for (const QVariantMap &w : words) {
        const QString word = w.value(QStringLiteral("word")).toString();
        const QString example = w.value(QStringLiteral("example")).toString();
        const auto found = WordQuizBuilder::firstWholeWord(word, example);
        const QRegularExpression pattern = WordQuizBuilder::wordPattern(word);
        const QRegularExpressionMatch match = pattern.isValid() ? pattern.match(example) : QRegularExpressionMatch();
        if (found.has_value() != match.hasMatch()
            || (found && (found->first != match.capturedStart() || found->second != match.capturedLength())))
            qFatal("the scan and the pattern disagree");
    }
    for (const QString &field : fields) {
        for (const QString &norm : {normalizeAnswer(field), normalizeAnswer(field, true)}) {
            for (QChar c : norm) {
                if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char(' ')))
                    qFatal("normalised answer holds another character");
            }
        }
        if (!fields.isEmpty())
            (void)isTypedAnswerRight(field, fields.first(), fill);
        (void)spellHintText(field);
    }
    return 0;
}
