// The quiz items built from word maps with a seeded generator: kinds by
// position and quiz type, whole-word examples, blanks, options; and the
// checks of typed answers.

#include "screens/cet/cet_word_quiz.h"

#include <QtTest>

using namespace bm;
using namespace Qt::StringLiterals;

namespace {

// Checks the quiz builder and the typed-answer functions directly, without a page or a server.
// Tests make word maps with word(), which leaves the id or example key out when none is given, and
// pass them to WordQuizBuilder::build with a quiz type and a seeded generator. The items returned
// point back to their word through wordIndex, and kinds() reduces them to names for comparison. A
// build moves its generator on, so repeated builds with one generator differ while equal seeds
// repeat. The remaining tests cover the matching of a word in its sentence, the clean-up of typed
// text and the hint.
QVariantMap word(const QVariant &id, const QString &text, const QString &meaning, const QString &example = {})
{
    QVariantMap w{{QStringLiteral("word"), text}, {QStringLiteral("meaning"), meaning}};
    if (id.isValid())
        w.insert(QStringLiteral("id"), id);
    if (!example.isEmpty())
        w.insert(QStringLiteral("example"), example);
    return w;
}

QStringList kinds(const QList<WordQuizItem> &items)
{
    // Keeps the order of the items, since the expected lists are about positions.
    QStringList out;
    for (const WordQuizItem &i : items)
        out << i.kindName();
    return out;
}

} // namespace

class TestWordQuiz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindsBySequence_data()
    {
        QTest::addColumn<QString>("quizType");
        QTest::addColumn<bool>("examples");
        QTest::addColumn<QStringList>("expected");
        // The pattern repeats after four items, so eight words show it twice: position 1 of each
        // four is the sentence choice and position 3 the spelling.
        const QStringList mixed{"choice", "choiceFill", "choice", "spell", "choice", "choiceFill", "choice", "spell"};
        // Without a sentence the choiceFill places fall back to choice. Spelling needs no sentence
        // and stays.
        const QStringList noExamples{"choice", "choice", "choice", "spell", "choice", "choice", "choice", "spell"};
        QTest::newRow("mixed with examples") << "mixed" << true << mixed;
        QTest::newRow("choice is mixed too") << "choice" << true << mixed;
        QTest::newRow("mixed without examples") << "mixed" << false << noExamples;
        QTest::newRow("fill") << "fill" << true << QStringList(8, QStringLiteral("fill"));
        // A fill quiz without sentences becomes a meaning choice throughout, which later tests use
        // to get plain choice items.
        QTest::newRow("fill without examples") << "fill" << false << QStringList(8, QStringLiteral("choice"));
    }
    void kindsBySequence()
    {
        QFETCH(QString, quizType);
        QFETCH(bool, examples);
        QFETCH(QStringList, expected);
        const QStringList texts{"apple", "river", "window", "garden", "silver", "market", "planet", "winter"};
        const QStringList sentences{"An apple a day keeps the doctor away.",
                                    "The boat went down the river.",
                                    "Open the window for some air.",
                                    "She grows roses in her garden.",
                                    "The cup was made of silver.",
                                    "We buy fish at the market.",
                                    "Mars is a red planet.",
                                    "It snows here every winter."};
        QList<QVariantMap> words;
        // The meanings are numbered and so all different, which keeps the options distinct. An
        // empty example leaves the key out of the map.
        for (int i = 0; i < texts.size(); ++i)
            words << word(i + 1, texts.at(i), QStringLiteral("义%1").arg(i), examples ? sentences.at(i) : QString());
        QRandomGenerator random(7);
        const QList<WordQuizItem> items = WordQuizBuilder::build(words, quizType, random);
        QCOMPARE(kinds(items), expected);
        for (const WordQuizItem &item : items) {
            // The expected blank is made from the item's own word, found through wordIndex. Kinds
            // that show no sentence must leave the field empty.
            if (item.kind == WordQuizItem::Kind::Fill || item.kind == WordQuizItem::Kind::ChoiceFill)
                QCOMPARE(item.blankSentence,
                         WordQuizBuilder::blankOut(texts.at(item.wordIndex), sentences.at(item.wordIndex)));
            else
                QVERIFY(item.blankSentence.isEmpty());
            // Typed items have no options and an answerIndex of -1, so answerIndex may be used as
            // an index for choice kinds only. choiceFill counts as a choice here.
            if (!item.isChoice()) {
                QVERIFY(item.options.isEmpty());
                QCOMPARE(item.answerIndex, -1);
            }
        }
        // The sentence choice offers words, the right one at answerIndex.
        if (expected.at(1) == QLatin1String("choiceFill"))
            QCOMPARE(items.at(1).options.at(items.at(1).answerIndex), QStringLiteral("river"));
    }

    // A sentence asks for its word only when no other word of the list
    // fits its blank as well: a frame that every word's example shares, or
    // one example for two words, makes a meaning choice instead of a
    // fill-in item, in both sequences; a word listed twice is still one
    // word.
    void aSentenceThatFitsSeveralWordsIsNotAsked_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("examples");
        QTest::addColumn<QStringList>("mixed");
        QTest::addColumn<QStringList>("fill");
        const QStringList four{"apple", "river", "window", "garden"};
        // In the mixed sequence only position 1 would ask with a sentence, so that is the one
        // place where an unsuitable sentence shows: choiceFill turns into choice.
        const QStringList choices{"choice", "choice", "choice", "spell"};
        QStringList frame;
        // With its word blanked, each of these sentences reads "The teacher wrote the word _____
        // on the board.", so all four words would fit.
        for (const QString &t : four)
            frame << QStringLiteral("The teacher wrote the word %1 on the board.").arg(t);
        QTest::newRow("one frame for every word") << four << frame << choices << QStringList(4, "choice");
        QStringList spaced = frame;
        // Small letters, capitals and a double space do not make a sentence distinct: it still
        // counts as the shared frame.
        spaced[1] = QStringLiteral("the teacher  wrote the WORD river on the board.");
        QTest::newRow("the frame in other case and spacing") << four << spaced << choices << QStringList(4, "choice");
        QStringList twoShare{"I ate an apple and a river.", "I ate an apple and a river.", "Open the window.",
                             "A small garden."};
        QTest::newRow("one example for two words")
            << four << twoShare << choices << QStringList{"choice", "choice", "fill", "fill"};
        // Only the two words whose sentences both become "Say _____ twice." lose their fill item;
        // the other two keep theirs.
        QTest::newRow("a frame two words share")
            << QStringList{"apple", "river", "window", "garden"}
            << QStringList{"Say apple twice.", "Say river twice.", "Open the window.", "A small garden."} << choices
            << QStringList{"choice", "choice", "fill", "fill"};
        // "apple" and "Apple" share a sentence but are one word, so the blank still has a single
        // answer and the sentence is used.
        QTest::newRow("the same word twice")
            << QStringList{"apple", "Apple", "window", "garden"}
            << QStringList{"An apple a day.", "An apple a day.", "Open the window.", "A small garden."}
            << QStringList{"choice", "choiceFill", "choice", "spell"} << QStringList(4, "fill");
        // The plain case to compare with: with a sentence of its own for each word, nothing falls
        // back.
        QTest::newRow("own sentences") << four
                                       << QStringList{"An apple a day.", "Down the river.", "Open the window.",
                                                      "A small garden."}
                                       << QStringList{"choice", "choiceFill", "choice", "spell"}
                                       << QStringList(4, "fill");
    }
    void aSentenceThatFitsSeveralWordsIsNotAsked()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, examples);
        QFETCH(QStringList, mixed);
        QFETCH(QStringList, fill);
        QList<QVariantMap> words;
        for (int i = 0; i < texts.size(); ++i)
            words << word(i + 1, texts.at(i), QStringLiteral("义%1").arg(i), examples.at(i));
        QRandomGenerator random(3);
        // Both builds use the same generator, so the second goes on where the first stopped; the
        // kinds must come out as expected all the same.
        QCOMPARE(kinds(WordQuizBuilder::build(words, QStringLiteral("mixed"), random)), mixed);
        QCOMPARE(kinds(WordQuizBuilder::build(words, QStringLiteral("fill"), random)), fill);
    }

    void usableExample_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("example");
        QTest::addColumn<bool>("usable");
        // The blank is compared only where the example is usable; the other rows leave it empty.
        QTest::addColumn<QString>("blank");
        // The letters of "art" stand in "party", but with letters on both sides, so it is no whole
        // word.
        QTest::newRow("inside another word") << "art"
                                             << "We had a party." << false << "";
        // "a" does stand there as a word of its own, yet a word of one letter is not asked.
        QTest::newRow("one letter") << "a"
                                    << "a cat and a dog" << false << "";
        QTest::newRow("any case") << "apple"
                                  << "An Apple a day" << true << "An _____ a day";
        // Only the first match is replaced. The blank is five underscores whatever the length:
        // "run" has three letters, and "look after" below leaves the same blank.
        QTest::newRow("first match only") << "run"
                                          << "Run, run!" << true << "_____, run!";
        // Read as a pattern, "c.t" would match "cat"; the word has to be escaped before it is
        // searched for.
        QTest::newRow("dot taken literally") << "c.t"
                                             << "a cat sat" << false << "";
        QTest::newRow("dot literal match") << "c.t"
                                           << "the c.t scan" << true << "the _____ scan";
        // The text is there, but a word boundary needs a word character on exactly one side.
        // Between "*" and the space after it there is none on either side.
        QTest::newRow("brackets and stars") << "(a)*"
                                            << "x (a)* y" << false << "";
        QTest::newRow("phrase") << "look after"
                                << "Please look after it." << true << "Please _____ it.";
        // Word characters are the ASCII ones, so "é" is not among them. Between "é" and the space
        // there is then no boundary, and "café" cannot match.
        QTest::newRow("ascii boundaries") << "café"
                                          << "un café noir" << false << "";
        // The same rule seen from the other side: "é" before the "c" makes a boundary, so "cafe"
        // matches inside "écafe".
        QTest::newRow("letter next to non-ascii") << "cafe"
                                                  << "écafe" << true << "é_____";
        QTest::newRow("underscore is a word character") << "cat"
                                                        << "my_cat here" << false << "";
        QTest::newRow("empty example") << "apple"
                                       << "" << false << "";
        // A boundary before "-" needs a word character in front of it. The "x" provides one here;
        // the space in the next row does not.
        QTest::newRow("starts with a non-word character") << "-ing"
                                                          << "x-ing y" << true << "x_____ y";
        QTest::newRow("non-word start after a blank") << "-ing"
                                                      << "a -ing" << false << "";
        // The end of the text counts as a boundary after a word character.
        QTest::newRow("word at the very end") << "day"
                                              << "one DAY" << true << "one _____";
        // Case is ASCII case: look-alike letters elsewhere do not match.
        QTest::newRow("kelvin sign is not a k") << "kelvin" << u"the \u212Aelvin scale"_s << false << "";
        // Unicode case folding maps U+017F to "s" and U+212A to "k", so a case-insensitive search
        // that used it would accept both rows.
        QTest::newRow("long s is not an s") << "sun" << u"the \u017Fun"_s << false << "";
        // The accented word later in the sentence is left alone, and a non-ASCII character
        // elsewhere does not stop the match.
        QTest::newRow("non-ascii example, ascii match")
            << "cafe" << u"the cafe, not the café"_s << true << u"the _____, not the café"_s;
    }
    void usableExample()
    {
        QFETCH(QString, text);
        QFETCH(QString, example);
        QFETCH(bool, usable);
        QFETCH(QString, blank);
        QCOMPARE(WordQuizBuilder::hasUsableExample(text, example), usable);
        if (usable)
            QCOMPARE(WordQuizBuilder::blankOut(text, example), blank);
    }

    // The quick scan for plain ASCII and the pattern agree on the first
    // match, whatever the characters.
    void scanAgreesWithThePattern()
    {
        // Chosen for the places where two ways of searching could drift apart: capitals, pattern
        // characters, edges that are not word characters, empty and blank words, non-ASCII letters
        // and NULs.
        const QStringList words{"run", "Run", "a", "c++", "(a)*", "-ing", "x_y", "9am", "look after", "", " ", "é",
                                u"\u212Aelvin"_s, "kelvin",
                                // A NUL before a digit must not read as an octal escape.
                                QString(u"\0\0"
                                        "0"_s),
                                QString(u"a\0"
                                        "1"_s)};
        // The literals with NULs are split because C++ reads digits after a backslash as part of
        // the escape: "\01" in one piece would be a single character.
        const QStringList examples{"Run, run!",
                                   "c++ and c+++",
                                   "(a)* (a)*",
                                   "x-ing -ing",
                                   "x_y x_yz",
                                   "at 9am.",
                                   "look  after",
                                   "",
                                   " ",
                                   "café é",
                                   "KELVIN kelvin",
                                   "a",
                                   u"\u212Aelvin"_s,
                                   QString(u"0\0\0"
                                           "0"_s),
                                   QString(u"a\0"
                                           "1 a\0"_s)};
        for (const QString &w : words) {
            // 16 words against 15 examples give 240 pairs. No results are written down: the
            // pattern serves as the reference for the scan.
            for (const QString &e : examples) {
                const QRegularExpressionMatch m = WordQuizBuilder::wordPattern(w).match(e);
                const auto found = WordQuizBuilder::firstWholeWord(w, e);
                // First both must agree on whether there is a match at all; positions mean
                // something only after that. The message names the pair, since the loop gives no
                // row name.
                QVERIFY2(found.has_value() == m.hasMatch(), qPrintable(w + u" in "_s + e));
                if (found) {
                    // The pair holds start and length, not start and end: "run" in "Run, run!"
                    // gives 0 and 3.
                    QCOMPARE(found->first, m.capturedStart());
                    QCOMPARE(found->second, m.capturedLength());
                }
            }
        }
    }

    // Every other meaning can be offered as a wrong option.
    void wrongOptionsComeFromTheWholePool()
    {
        // The words have no examples, so the fill quiz gives meaning choices with one right and
        // three wrong options.
        QList<QVariantMap> words;
        for (int i = 0; i < 20; ++i)
            words << word(i + 1, QStringLiteral("w%1").arg(i), QStringLiteral("义%1").arg(i));
        // One generator serves all 200 rounds. Seeding it anew in each round would draw the same
        // wrong options again.
        QRandomGenerator random(5);
        QHash<int, QSet<QString>> offered;
        for (int round = 0; round < 200; ++round) {
            for (const WordQuizItem &item : WordQuizBuilder::build(words, QStringLiteral("fill"), random)) {
                for (int k = 0; k < item.options.size(); ++k) {
                    // Leaves out the right option, so the set holds wrong ones only.
                    if (k != item.answerIndex)
                        offered[item.wordIndex].insert(item.options.at(k));
                }
            }
        }
        // The first, a middle and the last word, so that a pool cut short at either end, or around
        // the word itself, would be noticed.
        for (int i : {0, 10, 19}) {
            // All 20 meanings except the word's own. At three wrong options a round there are 600
            // draws for 19 places.
            QCOMPARE(offered.value(i).size(), 19);
            QVERIFY(!offered.value(i).contains(QStringLiteral("义%1").arg(i)));
        }
    }

    void options_data()
    {
        // The number of options is the number of different meanings, but at most four: five words
        // with three meanings give 3, and six meanings give 4.
        QTest::addColumn<QStringList>("meanings");
        QTest::addColumn<int>("optionCount");
        QTest::newRow("one word") << QStringList{"苹果"} << 1;
        QTest::newRow("three meanings") << QStringList{"一", "二", "三", "一", "二"} << 3;
        QTest::newRow("many meanings") << QStringList{"一", "二", "三", "四", "五", "六"} << 4;
        // Another word's meaning that equals the right one is not offered as a wrong option, so a
        // single option remains.
        QTest::newRow("a shared meaning") << QStringList{"同", "同"} << 1;
    }
    void options()
    {
        QFETCH(QStringList, meanings);
        QFETCH(int, optionCount);
        QList<QVariantMap> words;
        for (int i = 0; i < meanings.size(); ++i)
            words << word(i + 1, QStringLiteral("w%1").arg(i), meanings.at(i));
        // The rules below must hold however the options are shuffled, hence several seeds.
        for (quint32 seed : {1u, 2u, 3u}) {
            QRandomGenerator random(seed);
            const QList<WordQuizItem> items = WordQuizBuilder::build(words, QStringLiteral("fill"), random);
            for (const WordQuizItem &item : items) {
                QCOMPARE(item.kind, WordQuizItem::Kind::Choice);
                QCOMPARE(item.options.size(), optionCount);
                // A copy, because removeDuplicates changes the list it is called on. It returns
                // how many it removed, so 0 means that all options differ.
                QStringList unique = item.options;
                QCOMPARE(unique.removeDuplicates(), 0);
                QCOMPARE(item.options.at(item.answerIndex), meanings.at(item.wordIndex));
            }
        }
    }

    void seededOrderRepeatsAndVaries()
    {
        QList<QVariantMap> words;
        for (int i = 0; i < 12; ++i)
            words << word(i + 1, QStringLiteral("w%1").arg(i), QStringLiteral("义%1").arg(i));
        // Two generators with equal seeds, not one used twice: the first build would have moved a
        // shared one on, and the second would get other numbers.
        QRandomGenerator a(42);
        QRandomGenerator b(42);
        const auto first = WordQuizBuilder::build(words, QStringLiteral("fill"), a);
        const auto second = WordQuizBuilder::build(words, QStringLiteral("fill"), b);
        QSet<int> positions;
        for (int i = 0; i < first.size(); ++i) {
            // Compares the order as well as the content of the options.
            QCOMPARE(first.at(i).options, second.at(i).options);
            // Collects the places of the right meaning over the twelve items; a builder that did
            // not shuffle would leave a single value in the set.
            positions.insert(first.at(i).answerIndex);
        }
        QVERIFY(positions.size() > 1); // the right meaning is not always first
    }

    void wordsWithoutANumericIdAreLeftOut()
    {
        // Kept are the ids 5 and 8.0, a whole and a real number. The word without an id, the one
        // with the text "7" and the entry that is no map are dropped.
        const QVariantList input{QVariant(word(5, "apple", "苹果")), QVariant(word(QVariant(), "river", "河")),
                                 QVariant(word(QStringLiteral("7"), "lake", "湖")), QVariant(word(8.0, "sea", "海")),
                                 QVariant(QStringLiteral("not a map"))};
        const QList<QVariantMap> kept = WordQuizBuilder::quizzableWords(input);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).value("word").toString(), QStringLiteral("apple"));
        // The id comes as an optional, which is safe to dereference here because words without a
        // numeric id were just left out. 8.0 becomes the whole number 8.
        QCOMPARE(*WordQuizBuilder::wordId(kept.at(1)), qint64(8));
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("keepSpaces");
        QTest::addColumn<QString>("expected");
        // Full-width letters are turned into their ASCII forms before the case is lowered, so text
        // from a full-width keyboard mode counts.
        QTest::newRow("full width") << QStringLiteral("Ａｐｐｌｅ") << false << "apple";
        QTest::newRow("punctuation") << "APPLE!" << false << "apple";
        QTest::newRow("inner space") << "app le" << false << "apple";
        // Keeping spaces turns the tab into a space but leaves the double space as it is, so the
        // words stay apart.
        QTest::newRow("spaces kept, not collapsed") << "an  Apple\tpie" << true << "an  apple pie";
        // "é" is dropped and not reduced to "e", which gives "caf" and not "cafe"; the digits and
        // the space go too.
        QTest::newRow("digits and accents dropped") << "café 42" << false << "caf";
        // The emoji takes two QChars, and both halves have to go.
        QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600b") << false << "ab";
        // Half a pair without its partner is not valid text; it must be dropped without taking the
        // "x" along.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << false << "x";
        // Text without Latin letters ends up empty, which the answer check has to treat as a case
        // of its own.
        QTest::newRow("chinese") << "苹果" << false << "";
    }
    void normalize()
    {
        QFETCH(QString, input);
        QFETCH(bool, keepSpaces);
        QFETCH(QString, expected);
        QCOMPARE(normalizeAnswer(input, keepSpaces), expected);
    }

    void typedAnswers_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        QTest::newRow("spell full width") << "apple" << false << QStringLiteral("Ａｐｐｌｅ") << true;
        QTest::newRow("spell shouting") << "apple" << false << "APPLE!" << true;
        QTest::newRow("spell split") << "apple" << false << "app le" << true;
        QTest::newRow("spell plural") << "apple" << false << "apples" << false;
        // Spelling compares without spaces: target and answer both become "lookafter", so a phrase
        // may be typed joined or apart.
        QTest::newRow("spell phrase joined") << "look after" << false << "lookafter" << true;
        QTest::newRow("spell phrase") << "look after" << false << "look after" << true;
        // A fill answer may have words around the target as long as it stands there whole;
        // "pineapple" in the next row contains it only as a part.
        QTest::newRow("fill in a phrase") << "apple" << true << "an apple" << true;
        QTest::newRow("fill inside a word") << "apple" << true << "pineapple" << false;
        // The same text is wrong as a spelling, where "an apple" becomes "anapple" and has to
        // equal "apple".
        QTest::newRow("spell in a phrase") << "apple" << false << "an apple" << false;
        // Both sides are empty after normalising, so comparing them would accept any Chinese text.
        // The texts as typed decide instead, and the next row shows a different one failing.
        QTest::newRow("no letters, same text") << "你好" << false << "你好" << true;
        QTest::newRow("no letters, other text") << "你好" << false << "再见" << false;
        // The target is empty after normalising, and an empty text can be found in any other;
        // "hello" must still be wrong.
        QTest::newRow("no letters, fill") << "2024" << true << "hello" << false;
    }
    void typedAnswers()
    {
        QFETCH(QString, target);
        QFETCH(bool, fill);
        QFETCH(QString, typed);
        QFETCH(bool, right);
        // The typed text comes first and the target second, the reverse of the column order. Both
        // are strings, so the compiler would not notice a swap.
        QCOMPARE(isTypedAnswerRight(typed, target, fill), right);
    }

    void spellHint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // The first letter is shown as a capital, although the word is in small letters.
        QTest::newRow("word") << "apple"
                              << "提示：A 开头，共 5 个字母";
        // The count takes in the hyphen and the space: 4 + 1 + 5 + 1 + 2 = 13.
        QTest::newRow("phrase") << "look-after it"
                                << "提示：L 开头，共 13 个字母";
        // An empty word has no first letter to show, so the whole hint is empty.
        QTest::newRow("empty") << ""
                               << "";
    }
    void spellHint()
    {
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QCOMPARE(spellHintText(text), hint);
    }
};

QTEST_GUILESS_MAIN(TestWordQuiz)
#include "tst_word_quiz.moc"
