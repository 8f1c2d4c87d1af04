/*
 * Turns a list of word maps into quiz items and judges the answers typed to them. Building first
 * gathers the distinct meanings and texts as option pools, then decides over the whole list which
 * example sentences can be asked with a gap, and only then gives each word a kind by its position.
 * Finding a word as a whole word in its example underlies the gaps. Nothing is kept between calls,
 * and the caller's generator is drawn from in item order, so equal lists and equal seeds give
 * equal items. Typed answers are checked separately, by reducing both sides to bare letters.
 */
#include "screens/cet/cet_word_quiz.h"

#include <QHash>
#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>

#include <cmath>
#include <limits>

namespace bm {

QString WordQuizItem::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Choice:
        return QStringLiteral("choice");
    case Kind::ChoiceFill:
        return QStringLiteral("choiceFill");
    case Kind::Fill:
        return QStringLiteral("fill");
    case Kind::Spell:
        return QStringLiteral("spell");
    }
    // Reached only if `kind` holds a value outside the four enumerators.
    return QStringLiteral("choice");
}

std::optional<qint64> WordQuizBuilder::wordId(const QVariantMap &word)
{
    const QVariant id = word.value(QStringLiteral("id"));
    // The stored type decides, not whether a conversion would work: an id held as the string "12"
    // gives none.
    switch (id.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return id.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong v = id.toULongLong();
        // A larger value would turn negative in the cast and name a different word.
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = id.toDouble();
        // Whole numbers that an integer can hold; the fraction of another
        // number is cut off.
        if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18)
            return std::nullopt;
        // The limits of ±9.2e18 lie just inside the qint64 range of about ±9.22e18, so this cast
        // cannot overflow, which would be undefined behaviour.
        return qint64(v);
    }
    default:
        return std::nullopt;
    }
}

QList<QVariantMap> WordQuizBuilder::quizzableWords(const QVariantList &words)
{
    QList<QVariantMap> out;
    for (const QVariant &w : words) {
        if (w.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap map = w.toMap();
        // Dropping an entry moves the later ones up, so a `wordIndex` built from this result
        // points into it and not into `words`.
        if (wordId(map))
            out.append(std::move(map));
    }
    return out;
}

QRegularExpression WordQuizBuilder::wordPattern(const QString &word)
{
    // Without Unicode properties \b is an ASCII boundary: letters, digits
    // and the underscore are word characters.
    // QRegularExpression::escape writes a NUL as \0, which a following
    // digit turns into a longer octal escape (NUL, '0' reads as one NUL);
    // \000 is a whole octal escape, so whatever follows stays literal.
    QString escaped;
    escaped.reserve(word.size() * 2 + 4);
    escaped += QStringLiteral("\\b");
    // Cutting at each NUL lets the pieces be escaped on their own and joined again with the longer
    // escape.
    const QList<QStringView> parts = QStringView(word).split(QChar(0));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            escaped += QStringLiteral("\\000");
        escaped += QRegularExpression::escape(parts.at(i));
    }
    escaped += QStringLiteral("\\b");
    return QRegularExpression(escaped, QRegularExpression::CaseInsensitiveOption);
}

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isAsciiWordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

char16_t asciiLower(char16_t c)
{
    // Only capitals are shifted. Setting the case bit on any character would make pairs such as
    // '[' and '{' equal.
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether \b holds at `pos` of `text`: a word character on one side only.
bool isBoundary(QStringView text, qsizetype pos)
{
    // The ends of the text count as non-word characters, and the range checks come first so that
    // neither end is read past. In "well-known" both sides of the hyphen are boundaries, so "well"
    // is found there.
    const bool before = pos > 0 && isAsciiWordChar(text[pos - 1].unicode());
    const bool after = pos < text.size() && isAsciiWordChar(text[pos].unicode());
    return before != after;
}

} // namespace

std::optional<std::pair<qsizetype, qsizetype>> WordQuizBuilder::firstWholeWord(const QString &word,
                                                                               const QString &example)
{
    if (isAscii(word) && isAscii(example)) {
        // Plain ASCII on both sides: the pattern's any-case match is the
        // ASCII one, so a direct scan gives the same first match without
        // compiling a pattern for every word.
        const qsizetype n = word.size();
        // With the word "a" and "An apple a day", positions 0 and 3 start at a boundary but have
        // none one character later; position 9 has both, so the result is {9, 1}. A word longer
        // than the example never enters the loop.
        for (qsizetype at = 0; at + n <= example.size(); ++at) {
            if (!isBoundary(example, at) || !isBoundary(example, at + n))
                continue;
            qsizetype k = 0;
            while (k < n && asciiLower(example[at + k].unicode()) == asciiLower(word[k].unicode()))
                ++k;
            if (k == n)
                return std::pair{at, n};
        }
        return std::nullopt;
    }
    // Unicode case folding can pair an ASCII letter with a character outside ASCII, such as k with
    // the Kelvin sign, so a non-ASCII example takes this path even for a plain word.
    const QRegularExpression pattern = wordPattern(word);
    if (!pattern.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(example);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair{match.capturedStart(), match.capturedLength()};
}

bool WordQuizBuilder::hasUsableExample(const QString &word, const QString &example)
{
    // singlingBlanks makes the same test on length and emptiness itself, so the two must change
    // together.
    if (word.size() < 2 || example.isEmpty())
        return false;
    return firstWholeWord(word, example).has_value();
}

QString WordQuizBuilder::blankOut(const QString &word, const QString &example)
{
    const auto match = firstWholeWord(word, example);
    // Without a match the example comes back unchanged, with no gap in it.
    return match ? blankAt(example, *match) : example;
}

QString WordQuizBuilder::blankAt(const QString &example, std::pair<qsizetype, qsizetype> match)
{
    QString out = example;
    // The gap has a fixed width whatever the match length, so it does not give away how long the
    // word is. Later occurrences stay: "A cat saw a cat." becomes "A _____ saw a cat."
    out.replace(match.first, match.second, QString::fromLatin1(kBlank));
    return out;
}

void WordQuizBuilder::shuffle(QStringList &list, QRandomGenerator &random)
{
    // A Fisher–Yates shuffle from the back. bounded() excludes its limit, so i + 1 lets an element
    // stay where it is; leaving that out would skew the orders. A list of one or none draws
    // nothing from the generator.
    for (qsizetype i = list.size() - 1; i > 0; --i)
        list.swapItemsAt(i, qsizetype(random.bounded(quint32(i + 1))));
}

WordQuizItem WordQuizBuilder::choiceItem(int wordIndex, qsizetype right, const QStringList &pool,
                                         QRandomGenerator &random)
{
    // Up to three of the other texts at random, in random order: the first
    // steps of a shuffle of the others, taken without copying the pool. Only
    // the few positions the steps swap are kept (position, index in the
    // others).
    const qsizetype others = pool.size() - 1;
    // A pool holding just the right text gives 0 here, and the item then has a single option.
    const qsizetype take = std::min<qsizetype>(3, others);
    // Three steps store at most two positions each, so six places are enough without a heap
    // allocation.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 6> swapped;
    // Reads the imagined list of others, in which a position holds its own number until a step has
    // swapped it.
    const auto at = [&swapped](qsizetype pos) {
        for (const auto &[p, v] : swapped) {
            if (p == pos)
                return v;
        }
        return pos;
    };
    const auto put = [&swapped](qsizetype pos, qsizetype value) {
        for (auto &[p, v] : swapped) {
            if (p == pos) {
                v = value;
                return;
            }
        }
        swapped.append({pos, value});
    };
    QStringList options{pool.at(right)};
    for (qsizetype k = 0; k < take; ++k) {
        // Take five texts with the right one at 2, so four others. If step 0 draws j = 3, it picks
        // 3, which is pool text 4 because the right one is skipped, and position 3 now holds 0. If
        // step 1 draws j = 3 again, it picks 0, so no text comes twice.
        const qsizetype j = k + qsizetype(random.bounded(quint32(others - k)));
        // This must be read before position j is overwritten. When j equals k, the two writes
        // leave the value as it was.
        const qsizetype picked = at(j);
        put(j, at(k));
        put(k, picked);
        options.append(pool.at(picked < right ? picked : picked + 1));
    }
    // The right text has been at the front until now, so this shuffle is what hides it.
    shuffle(options, random);
    WordQuizItem item;
    item.wordIndex = wordIndex;
    item.kind = WordQuizItem::Kind::Choice;
    // The position is looked up after the shuffle and before the list is moved away. The pool's
    // texts are distinct, so the first hit is the right one.
    item.answerIndex = int(options.indexOf(pool.at(right)));
    item.options = std::move(options);
    return item;
}

QList<std::optional<QString>> WordQuizBuilder::singlingBlanks(const QList<QVariantMap> &words)
{
    // A sentence compares with another by its words, whatever their case
    // and the spaces between them.
    const auto key = [](const QString &sentence) { return sentence.simplified().toLower(); };
    // Which word (lower case) first gave each blanked sentence and each
    // example; a second, different word makes it shared.
    QHash<QString, QString> blankOf;
    QHash<QString, QString> exampleOf;
    QSet<QString> shared;
    // The same word seen again with the same sentence does not make it shared, so a repeated entry
    // does not lose its blank.
    const auto note = [&shared](QHash<QString, QString> &firstWord, const QString &sentence, const QString &word) {
        const auto it = firstWord.constFind(sentence);
        if (it == firstWord.cend())
            firstWord.insert(sentence, word);
        else if (*it != word)
            shared.insert(sentence);
    };
    QList<std::optional<QString>> blanks;
    QStringList exampleKeys;
    blanks.reserve(words.size());
    exampleKeys.reserve(words.size());
    for (const QVariantMap &w : words) {
        const QString text = w.value(QStringLiteral("word")).toString();
        const QString example = w.value(QStringLiteral("example")).toString();
        const auto match = text.size() >= 2 && !example.isEmpty() ? firstWholeWord(text, example) : std::nullopt;
        if (!match) {
            // Both lists get a placeholder, which keeps their positions in step with `words`.
            blanks.append(std::nullopt);
            exampleKeys.append(QString());
            continue;
        }
        const QString blank = blankAt(example, *match);
        const QString word = text.toLower();
        // "The big dog." for big and "The large dog." for large leave the same blanked sentence,
        // and this line catches that.
        note(blankOf, key(blank), word);
        // "The cat chased the dog." given for both cat and dog leaves two different blanks, so
        // only the full example shows that either word would fit.
        note(exampleOf, key(example), word);
        blanks.append(blank);
        exampleKeys.append(key(example));
    }
    // This needs a second pass, because the word that makes a sentence shared may come later in
    // the list, and the earlier word must lose its blank as well.
    for (qsizetype i = 0; i < blanks.size(); ++i) {
        if (blanks.at(i) && (shared.contains(key(*blanks.at(i))) || shared.contains(exampleKeys.at(i))))
            blanks[i].reset();
    }
    return blanks;
}

QList<WordQuizItem> WordQuizBuilder::build(const QList<QVariantMap> &words, const QString &quizType,
                                           QRandomGenerator &random)
{
    // The distinct meanings and words in first-seen order, and where each
    // text sits among them.
    QStringList meanings;
    QStringList texts;
    QHash<QString, qsizetype> meaningAt;
    QHash<QString, qsizetype> textAt;
    meanings.reserve(words.size());
    texts.reserve(words.size());
    for (const QVariantMap &w : words) {
        const QString meaning = w.value(QStringLiteral("meaning")).toString();
        const QString text = w.value(QStringLiteral("word")).toString();
        // A repeated meaning would put the same text among the options twice, with only one of
        // them counted as right.
        if (!meaningAt.contains(meaning)) {
            meaningAt.insert(meaning, meanings.size());
            meanings.append(meaning);
        }
        if (!textAt.contains(text)) {
            textAt.insert(text, texts.size());
            texts.append(text);
        }
    }

    const QList<std::optional<QString>> blanks = singlingBlanks(words);
    const bool fillQuiz = quizType == QLatin1String("fill");
    QList<WordQuizItem> items;
    items.reserve(words.size());
    for (int i = 0; i < int(words.size()); ++i) {
        const QVariantMap &w = words.at(i);
        const QString text = w.value(QStringLiteral("word")).toString();
        const QString meaning = w.value(QStringLiteral("meaning")).toString();
        const std::optional<QString> &blank = blanks.at(i);
        const bool usable = blank.has_value();

        if (fillQuiz) {
            if (usable) {
                WordQuizItem item;
                item.wordIndex = i;
                item.kind = WordQuizItem::Kind::Fill;
                item.blankSentence = *blank;
                items.append(item);
            } else {
                // A word without a usable blank still gets an item, so the result keeps one item
                // for each word in list order.
                items.append(choiceItem(i, meaningAt.value(meaning), meanings, random));
            }
            continue;
        }
        // Positions repeat in fours: meaning choice, sentence choice, meaning choice, spelling. At
        // position 1 or 5 a word without a usable blank falls through to the last branch and is
        // asked by meaning.
        if (i % 4 == 1 && usable) {
            // The options here are words, not meanings, since the chosen text has to fill the gap.
            WordQuizItem item = choiceItem(i, textAt.value(text), texts, random);
            item.kind = WordQuizItem::Kind::ChoiceFill;
            item.blankSentence = *blank;
            items.append(item);
        } else if (i % 4 == 3) {
            WordQuizItem item;
            item.wordIndex = i;
            item.kind = WordQuizItem::Kind::Spell;
            items.append(item);
        } else {
            items.append(choiceItem(i, meaningAt.value(meaning), meanings, random));
        }
    }
    return items;
}

QString normalizeAnswer(const QString &text, bool keepSpaces)
{
    // Lower-casing comes before the full-width shift and covers full-width capitals too; after the
    // shift nothing would lower them.
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    const QList<uint> points = QStringView(lower).toUcs4();
    for (uint cp : points) {
        // Full-width forms lie 0xFEE0 above their ASCII twins: U+FF41 becomes 0x61, the letter a.
        if (cp >= 0xFF01 && cp <= 0xFF5E)
            cp -= 0xFEE0;
        // Everything else is dropped, so "ice-cream" and "ice cream" both become "icecream".
        if (cp >= 'a' && cp <= 'z')
            out.append(QChar(char16_t(cp)));
        else if (keepSpaces && (cp == ' ' || cp == '\t'))
            out.append(QLatin1Char(' '));
    }
    return out;
}

bool isTypedAnswerRight(const QString &typed, const QString &word, bool fill)
{
    const QString target = normalizeAnswer(word);
    if (target.isEmpty()) {
        // Nothing of the word survives normalising (no Latin letters):
        // every input would normalise to the same empty text.
        return typed.trimmed() == word.trimmed();
    }
    if (normalizeAnswer(typed) == target)
        return true;
    if (!fill)
        return false;
    // A fill answer may carry words around the target: "an apple" is right for "apple", but
    // "pineapple" is not, as no boundary comes before the a.
    const QRegularExpression whole(QStringLiteral("\\b") + QRegularExpression::escape(target) + QStringLiteral("\\b"));
    // Spaces must be kept here; otherwise "an apple" would run together as "anapple" and the
    // boundary would be lost.
    return whole.match(normalizeAnswer(typed, true)).hasMatch();
}

QString spellHintText(const QString &word)
{
    if (word.isEmpty())
        return {};
    // Counting code points rather than UTF-16 units makes a character outside the basic plane
    // count once and keeps the first one whole.
    const QList<uint> points = QStringView(word).toUcs4();
    const QString first = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), 1).toUpper();
    return QStringLiteral("提示：") + first + QStringLiteral(" 开头，共 ") + QString::number(points.size())
        + QStringLiteral(" 个字母");
}

} // namespace bm
