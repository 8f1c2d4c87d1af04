#pragma once

// The word quiz built on the device from the word maps the course hands
// over: item kinds, options and blanks, and the checks of typed answers.
// Pure: the random generator is the caller's, so tests seed it.

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace bm {

// One item of the quiz. `wordIndex` points into the quiz's word list, so an
// example fetched later is seen through the item.
struct WordQuizItem {
    enum class Kind { Choice, ChoiceFill, Fill, Spell };

    int wordIndex = 0;
    Kind kind = Kind::Choice;
    // "choiceFill" and "fill": the example with the word as "_____".
    QString blankSentence;
    // "choice" and "choiceFill": one to four texts.
    QStringList options;
    // The right option's position; -1 for typed kinds.
    int answerIndex = -1;

    static QString kindName(Kind kind);
    QString kindName() const { return kindName(kind); }
    bool isChoice() const { return kind == Kind::Choice || kind == Kind::ChoiceFill; }
};

class WordQuizBuilder
{
public:
    static constexpr auto kBlank = "_____";

    // The word maps that can be quizzed: those with a numeric "id" (an
    // answer without one could not be recorded), in their order.
    static QList<QVariantMap> quizzableWords(const QVariantList &words);

    // The word's numeric "id", none when it has none.
    static std::optional<qint64> wordId(const QVariantMap &word);

    // One item per word: "fill" builds the sentence-fill sequence, anything
    // else the mixed sequence.
    static QList<WordQuizItem> build(const QList<QVariantMap> &words, const QString &quizType,
                                     QRandomGenerator &random);

    // For each word, the blanked sentence that a "choiceFill" or "fill"
    // item asks with; none when its example is not usable or does not
    // single the word out: when another word of the list leaves the same
    // blanked sentence (a frame such as "The word _____ is on the board."
    // fits every word) or has the same example (its blank fits either
    // word).
    static QList<std::optional<QString>> singlingBlanks(const QList<QVariantMap> &words);

    // The word between ASCII word boundaries, any case, regular-expression
    // characters taken literally.
    static QRegularExpression wordPattern(const QString &word);
    // The example holds the word (of two characters or more) as a whole word.
    static bool hasUsableExample(const QString &word, const QString &example);
    // The example with the first whole-word match of `word` blanked out.
    static QString blankOut(const QString &word, const QString &example);
    // The first match of wordPattern(word) in `example`: start and length.
    static std::optional<std::pair<qsizetype, qsizetype>> firstWholeWord(const QString &word, const QString &example);

private:
    static QString blankAt(const QString &example, std::pair<qsizetype, qsizetype> match);
    static void shuffle(QStringList &list, QRandomGenerator &random);
    // `right` is the right text's position in `pool`, whose texts are
    // distinct.
    static WordQuizItem choiceItem(int wordIndex, qsizetype right, const QStringList &pool, QRandomGenerator &random);
};

// The comparable form of a typed answer: lower case, full-width forms as
// ASCII, only the letters a–z kept (and, with `keepSpaces`, each space or
// tab as one space).
QString normalizeAnswer(const QString &text, bool keepSpaces = false);

// Whether `typed` answers a "spell" (or, with `fill`, a "fill") item for
// `word`. A word with no letters to compare is matched by its trimmed text.
bool isTypedAnswerRight(const QString &typed, const QString &word, bool fill);

// The spell hint: "提示：A 开头，共 5 个字母"; empty for an empty word.
QString spellHintText(const QString &word);

} // namespace bm
