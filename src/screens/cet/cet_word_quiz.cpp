#include "screens/cet/cet_word_quiz.h"

#include <QSet>
#include <QStringView>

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
    return QStringLiteral("choice");
}

std::optional<qint64> WordQuizBuilder::wordId(const QVariantMap &word)
{
    const QVariant id = word.value(QStringLiteral("id"));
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
        if (wordId(map))
            out.append(std::move(map));
    }
    return out;
}

QRegularExpression WordQuizBuilder::wordPattern(const QString &word)
{
    // Without Unicode properties \b is an ASCII boundary: letters, digits
    // and the underscore are word characters.
    return QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(word) + QStringLiteral("\\b"),
                              QRegularExpression::CaseInsensitiveOption);
}

bool WordQuizBuilder::hasUsableExample(const QString &word, const QString &example)
{
    if (word.size() < 2 || example.isEmpty())
        return false;
    const QRegularExpression pattern = wordPattern(word);
    return pattern.isValid() && pattern.match(example).hasMatch();
}

QString WordQuizBuilder::blankOut(const QString &word, const QString &example)
{
    const QRegularExpressionMatch match = wordPattern(word).match(example);
    if (!match.hasMatch())
        return example;
    QString out = example;
    out.replace(match.capturedStart(), match.capturedLength(), QString::fromLatin1(kBlank));
    return out;
}

void WordQuizBuilder::shuffle(QStringList &list, QRandomGenerator &random)
{
    for (qsizetype i = list.size() - 1; i > 0; --i)
        list.swapItemsAt(i, qsizetype(random.bounded(quint32(i + 1))));
}

WordQuizItem WordQuizBuilder::choiceItem(int wordIndex, const QString &right, const QStringList &pool,
                                         QRandomGenerator &random)
{
    QStringList others;
    for (const QString &candidate : pool) {
        if (candidate != right)
            others.append(candidate);
    }
    shuffle(others, random);
    QStringList options{right};
    options.append(others.mid(0, 3));
    shuffle(options, random);
    WordQuizItem item;
    item.wordIndex = wordIndex;
    item.kind = WordQuizItem::Kind::Choice;
    item.options = options;
    item.answerIndex = int(options.indexOf(right));
    return item;
}

QList<WordQuizItem> WordQuizBuilder::build(const QList<QVariantMap> &words, const QString &quizType,
                                           QRandomGenerator &random)
{
    QStringList meanings;
    QStringList texts;
    {
        QSet<QString> seenMeanings;
        QSet<QString> seenWords;
        for (const QVariantMap &w : words) {
            const QString meaning = w.value(QStringLiteral("meaning")).toString();
            const QString text = w.value(QStringLiteral("word")).toString();
            if (!seenMeanings.contains(meaning)) {
                seenMeanings.insert(meaning);
                meanings.append(meaning);
            }
            if (!seenWords.contains(text)) {
                seenWords.insert(text);
                texts.append(text);
            }
        }
    }

    const bool fillQuiz = quizType == QLatin1String("fill");
    QList<WordQuizItem> items;
    items.reserve(words.size());
    for (int i = 0; i < int(words.size()); ++i) {
        const QVariantMap &w = words.at(i);
        const QString text = w.value(QStringLiteral("word")).toString();
        const QString meaning = w.value(QStringLiteral("meaning")).toString();
        const QString example = w.value(QStringLiteral("example")).toString();
        const bool usable = hasUsableExample(text, example);

        if (fillQuiz) {
            if (usable) {
                WordQuizItem item;
                item.wordIndex = i;
                item.kind = WordQuizItem::Kind::Fill;
                item.blankSentence = blankOut(text, example);
                items.append(item);
            } else {
                items.append(choiceItem(i, meaning, meanings, random));
            }
            continue;
        }
        if (i % 4 == 1 && usable) {
            WordQuizItem item = choiceItem(i, text, texts, random);
            item.kind = WordQuizItem::Kind::ChoiceFill;
            item.blankSentence = blankOut(text, example);
            items.append(item);
        } else if (i % 4 == 3) {
            WordQuizItem item;
            item.wordIndex = i;
            item.kind = WordQuizItem::Kind::Spell;
            items.append(item);
        } else {
            items.append(choiceItem(i, meaning, meanings, random));
        }
    }
    return items;
}

QString normalizeAnswer(const QString &text, bool keepSpaces)
{
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    const QList<uint> points = QStringView(lower).toUcs4();
    for (uint cp : points) {
        if (cp >= 0xFF01 && cp <= 0xFF5E)
            cp -= 0xFEE0;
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
    const QRegularExpression whole(QStringLiteral("\\b") + QRegularExpression::escape(target) + QStringLiteral("\\b"));
    return whole.match(normalizeAnswer(typed, true)).hasMatch();
}

QString spellHintText(const QString &word)
{
    if (word.isEmpty())
        return {};
    const QList<uint> points = QStringView(word).toUcs4();
    const QString first = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), 1).toUpper();
    return QStringLiteral("提示：") + first + QStringLiteral(" 开头，共 ") + QString::number(points.size())
        + QStringLiteral(" 个字母");
}

} // namespace bm
