// Answer matching on server text: the stored answer and the options of a
// question as the server sends them, and a student's answer. The first
// line is the stored answer, the second the student's, the rest options.
#include "utils/answer_normalizer.h"
#include "utils/option_label.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkLetters(const QString &letters, QChar last, const char *what)
{
    for (qsizetype i = 0; i < letters.size(); ++i) {
        check(letters.at(i) >= QLatin1Char('A') && letters.at(i) <= last, what);
        check(i == 0 || letters.at(i - 1) <= letters.at(i), what);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = text.split(QLatin1Char('\n'));
    const QString answer = lines.value(0);
    const QString picked = lines.value(1);
    const QStringList options = lines.mid(2);
    const QChar last = bm::AnswerNormalizer::lastLetter(int(options.size()));
    check(last >= QLatin1Char('E') && last <= QLatin1Char('Z'), "last letter in range");

    const QString normalized = bm::AnswerNormalizer::normalize(picked, last);
    checkLetters(normalized, last, "normalised letters sorted and in range");
    check(bm::AnswerNormalizer::normalize(normalized, last) == normalized, "normalising twice changes nothing");

    for (const bool judge : {false, true}) {
        const QString right = bm::AnswerNormalizer::correctLetters(answer, options, judge);
        checkLetters(right, last, "stored answer letters sorted and in range");
        // Picking exactly the right letters is judged right.
        check(right.isEmpty() || bm::AnswerNormalizer::isCorrect(right, answer, options, judge),
              "the right letters are judged right");
        bm::AnswerNormalizer::isCorrect(picked, answer, options, judge);
    }
    for (const QString &option : options) {
        const QString stripped = bm::OptionLabel::strip(option, QLatin1Char('E'));
        check(option.endsWith(stripped), "a label is only taken from the front");
        check(stripped.size() == option.size() || option.size() - stripped.size() >= 2, "a label is two characters");
    }
    return 0;
}
