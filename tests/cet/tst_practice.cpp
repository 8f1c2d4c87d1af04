// The word quiz's state against the fake server: title and progress,
// answering once per item, typed answers, the example fetch, the single
// submission with its failures and retry, leaving without sending, and the
// speak button over the fake audio backend.

#include "cet_world.h"
#include "platform/audio_backend.h"
#include "screens/cet/cet_practice_controller.h"
#include "screens/cet/speak_button_controller.h"
#include "services/word_audio_service.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

const QString kAnswers = QStringLiteral("/api/words/answers");
const QString kExample = QStringLiteral("/api/words/example");

// Words that can be predicted from their index: for i = 3 the id is 103, the word "wordd" and the
// meaning "词义3". The tests below rely on this pattern when they type or look up a word.
QVariantList wordList(int count, bool examples = false)
{
    QVariantList out;
    for (int i = 0; i < count; ++i) {
        QVariantMap w{{QStringLiteral("id"), 100 + i},
                      {QStringLiteral("word"), QStringLiteral("word%1").arg(QChar(char16_t(u'a' + i)))},
                      {QStringLiteral("meaning"), QStringLiteral("词义%1").arg(i)}};
        if (examples)
            w.insert(QStringLiteral("example"), QStringLiteral("A word%1 here.").arg(QChar(char16_t(u'a' + i))));
        out << w;
    }
    return out;
}

// A started quiz of choice items only (a sentence-fill quiz of words without
// examples).
void startChoices(CetPracticeController &quiz, int count)
{
    // The fixed seed makes the random choices the same in each run. Seed, words and type are set
    // before start(), which builds the items from them.
    quiz.setRandomSeed(3);
    quiz.setWords(wordList(count));
    quiz.setQuizType(QStringLiteral("fill"));
    quiz.start();
}

void answer(CetPracticeController &quiz, bool right)
{
    // The wrong option is the one after the right one, wrapping at the end: with the right one at
    // 3 of 4, (3 + 1) % 4 = 0. This needs a choice item with at least two options, since with one
    // the "wrong" answer would be the right one.
    const int at = quiz.item().answerIndex;
    quiz.choose(right ? at : (at + 1) % int(quiz.item().options.size()));
}

} // namespace

// Each test creates its CetWorld before the controller, so the controller is destroyed first,
// while the fakes it talks to still exist.
class TestCetPractice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void title_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QVariant>("title");
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("expected");
        // An invalid QVariant stands for a route without a title. The heading is then built from
        // the level, and the position is appended in either case.
        QTest::newRow("six, no title") << "CET6" << QVariant() << 20 << "vu · 六级 · 1/20";
        QTest::newRow("basic") << "BASIC" << QVariant() << 3 << "vu · 基础 · 1/3";
        QTest::newRow("four") << "CET4" << QVariant() << 3 << "vu · 四级 · 1/3";
        QTest::newRow("graduate") << "KA" << QVariant() << 3 << "vu · 考研 · 1/3";
        // A code that is not known gets the same stage name as CET6.
        QTest::newRow("unknown code") << "XYZ" << QVariant() << 3 << "vu · 六级 · 1/3";
        // A title from the route replaces the whole prefix, the leading "vu" included, and not
        // just the stage name.
        QTest::newRow("route title") << "CET4" << QVariant(QStringLiteral("四级·今日任务")) << 2
                                     << "四级·今日任务 · 1/2";
    }
    void title()
    {
        QFETCH(QString, level);
        QFETCH(QVariant, title);
        QFETCH(int, words);
        QFETCH(QString, expected);
        CetWorld world;
        CetPracticeController quiz;
        // No level is set in several tests further down, and the titles they expect show that CET4
        // is the default.
        quiz.setLevel(level);
        quiz.setTitle(title);
        startChoices(quiz, words);
        QCOMPARE(quiz.titleText(), expected);
    }

    void progressAndMovingOn()
    {
        CetWorld world;
        CetPracticeController quiz;
        startChoices(quiz, 10);
        QCOMPARE(quiz.progress(), 0.0);
        answer(quiz, false);
        // An answered item counts as half a step until the quiz moves on: (0 + 0.5) / 10 = 0.05
        // here, and 1 / 10 = 0.1 after next().
        QCOMPARE(quiz.progress(), 0.05);
        QCOMPARE(quiz.nextLabel(), QStringLiteral("下一题"));
        quiz.next();
        QCOMPARE(quiz.index(), 1);
        QVERIFY(!quiz.answered());
        QCOMPARE(quiz.progress(), 0.1);
        QCOMPARE(quiz.titleText(), QStringLiteral("vu · 四级 · 2/10"));
        // One event for the answer and one for moving on, in that order. The list is compared
        // whole, so an extra event would fail as well.
        QCOMPARE(world.haptics.events, (QStringList{"light", "selection"}));
        quiz.next(); // not answered yet: no skipping
        QCOMPARE(quiz.index(), 1);
    }

    void aChoiceIsAnsweredOnce()
    {
        CetWorld world;
        CetPracticeController quiz;
        startChoices(quiz, 4);
        const int right = quiz.item().answerIndex;
        // Four words give each choice item four options, hence the fixed 4.
        const int wrong = (right + 1) % 4;
        quiz.choose(wrong);
        QCOMPARE(quiz.selected(), wrong);
        QVERIFY(!quiz.lastAnswerRight());
        quiz.choose(right); // a second tap changes nothing
        QCOMPARE(quiz.selected(), wrong);
        QCOMPARE(quiz.answers().size(), 1);
        // The whole object is compared, so a choice answer must carry these two keys and no typed
        // text. The id is reached through the item's wordIndex, because an item's position in the
        // quiz need not be its word's position in the list.
        QCOMPARE(quiz.answers().at(0).toObject(),
                 (QJsonObject{{"wordId", quiz.quizWords().at(quiz.items().at(0).wordIndex).value("id").toInt()},
                              {"correct", false}}));
        quiz.submitFill(); // not a typed item
        QCOMPARE(quiz.answers().size(), 1);
    }

    void typedAnswers_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("typed");
        // The typed text is stored trimmed but otherwise as entered, "WORDD!", while the
        // comparison with "wordd" overlooks case and the exclamation mark.
        QTest::newRow("shouted") << "  WORDD! " << true << "WORDD!";
        QTest::newRow("wrong") << "words" << false << "words";
    }
    void typedAnswers()
    {
        QFETCH(QString, input);
        QFETCH(bool, right);
        QFETCH(QString, typed);
        CetWorld world;
        CetPracticeController quiz;
        // With this seed and four words, the mixed quiz puts a spelling item for "wordd" last. The
        // loop below answers the three choice items before it, and the type check after the loop
        // guards this assumption.
        quiz.setRandomSeed(1);
        quiz.setWords(wordList(4));
        quiz.setQuizType(QStringLiteral("mixed"));
        quiz.start();
        for (int i = 0; i < 3; ++i) {
            answer(quiz, true);
            quiz.next();
        }
        QCOMPARE(quiz.item().type, QStringLiteral("spell"));
        quiz.setInput(QStringLiteral("   "));
        quiz.submitFill(); // blank: nothing
        QVERIFY(!quiz.answered());
        // Asking for a hint must neither answer the item nor turn a correct word into a wrong one.
        quiz.spellHint();
        quiz.setInput(input);
        quiz.submitFill();
        QVERIFY(quiz.answered());
        QCOMPARE(quiz.lastAnswerRight(), right);
        QCOMPARE(quiz.lastTyped(), typed);
        QCOMPARE(quiz.answers().last().toObject().value("typed").toString(), typed);
        QCOMPARE(quiz.nextLabel(), QStringLiteral("完成学习"));
        quiz.setInput(QStringLiteral("wordd"));
        quiz.submitFill(); // answered already
        // Three choices and one typed answer. The blank input and the second submission have added
        // nothing.
        QCOMPARE(quiz.answers().size(), 4);
    }

    void finishing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("toast");
        QTest::newRow("accepted") << ""
                                  << "";
        QTest::newRow("refused") << "refused"
                                 << "提交失败：词库维护中";
        QTest::newRow("server error") << "status"
                                      << "网络不稳定，提交失败，请点击按钮重试";
    }
    void finishing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, toast);
        CetWorld world;
        int calls = 0;
        // calls++ stands first in its condition, so it runs for each request, and the second
        // branch already sees 1 during the first one. For "refused", request one goes 0 to 1 and
        // takes the second branch, and request two goes 1 to 2 and falls through to success. The
        // counter is captured by reference to last across requests.
        world.api().on("POST", kAnswers, [&calls, failure](const FakeRequest &, FakeResponder r) {
            if (calls++ == 0 && failure == QLatin1String("status"))
                r.send(503, "busy", "text/plain");
            else if (calls == 1 && failure == QLatin1String("refused"))
                r.sendEnvelope(QJsonValue(), 500, QStringLiteral("词库维护中"));
            else
                r.sendEnvelope(QJsonObject{{"correct", 7}});
        });
        // The route is pushed so that closing the result has a page to leave: the stack goes from
        // two to one at the end.
        world.router.pushPage(QStringLiteral("/cet/practice"), QVariantMap{{"words", wordList(10)}});
        CetPracticeController quiz;
        QSignalSpy toasts(&quiz, &CetPracticeController::toastShown);
        startChoices(quiz, 10);
        for (int i = 0; i < 10; ++i) {
            // Indexes 0 to 6 are answered right and 7 to 9 wrong, giving 7 of 10. next() is held
            // back on the last item because there it submits.
            answer(quiz, i < 7);
            if (i < 9)
                quiz.next();
        }
        QCOMPARE(quiz.nextLabel(), QStringLiteral("完成学习"));
        quiz.next();
        QVERIFY(quiz.submitting());
        quiz.next(); // a tap during the submission
        // Two ways out: success opens the result and leaves submitting() true, while a failure
        // clears submitting() without a result. Waiting for one of them alone would time out in
        // the other case.
        QTRY_VERIFY(quiz.resultOpen() || !quiz.submitting());
        if (!failure.isEmpty()) {
            QVERIFY(!quiz.resultOpen());
            QCOMPARE(toasts.size(), 1);
            // A refusal passes the server's own message on to the user. For the 503 the body
            // "busy" is not shown, and a general text asks for a retry.
            QCOMPARE(toasts.at(0).at(0).toString(), toast);
            quiz.next(); // the same button again
            QTRY_VERIFY(quiz.resultOpen());
            const auto sent = world.api().requestsTo(kAnswers);
            // One request from the first try and one from the retry, which shows that the tap
            // during the submission sent nothing. The equal bodies show that the retry sends the
            // same answers again.
            QCOMPARE(sent.size(), 2);
            QCOMPARE(sent.at(1).body, sent.at(0).body);
        }
        const auto sent = world.api().requestsTo(kAnswers);
        const QJsonArray answers = sent.last().json().toObject().value("answers").toArray();
        QCOMPARE(answers.size(), 10);
        QCOMPARE(answers, quiz.answers());
        QVERIFY(quiz.submitting()); // stays a spinner while the dialog shows
        QCOMPARE(quiz.correctCount(), 7);
        QCOMPARE(quiz.resultMessage(), QStringLiteral("答对 7 / 10 词\n答错的词明天会安排复习，坚持打卡效果最好"));
        // The page stays on the stack under the result, and closeResult() is what leaves it.
        QCOMPARE(world.router.stack().size(), 2);
        quiz.closeResult();
        QCOMPARE(world.router.stack().size(), 1);
        QVERIFY(!quiz.resultOpen());
    }

    void backSendsNothing()
    {
        CetWorld world;
        world.router.pushPage(QStringLiteral("/cet/practice"), QVariantMap{{"words", wordList(3)}});
        CetPracticeController quiz;
        startChoices(quiz, 3);
        answer(quiz, true);
        quiz.next();
        answer(quiz, true);
        // Leaves with two of three items answered. Partial answers are dropped, not submitted.
        quiz.back();
        QCOMPARE(world.router.stack().size(), 1);
        quiz.next(); // closed: nothing more
        // Gives a stray request time to arrive, so that the zero below means something.
        CetWorld::settle();
        QCOMPARE(world.count(kAnswers), 0);
    }

    void wordsWithoutAnIdAreLeftOut()
    {
        CetWorld world;
        QVariantList words = wordList(3);
        // toMap() returns a copy, so the changed map has to be written back into the list.
        QVariantMap noId = words.at(1).toMap();
        noId.remove(QStringLiteral("id"));
        words[1] = noId;
        CetPracticeController quiz;
        quiz.setWords(words);
        quiz.start();
        // The word without an id is dropped before the items are built, so both the item count and
        // the total in the title are 2.
        QCOMPARE(quiz.itemCount(), 2);
        QCOMPARE(quiz.titleText(), QStringLiteral("vu · 四级 · 1/2"));
    }

    void exampleFetch_data()
    {
        QTest::addColumn<bool>("served");
        QTest::newRow("example arrives") << true;
        QTest::newRow("refused, silent") << false;
    }
    void exampleFetch()
    {
        QFETCH(bool, served);
        CetWorld world;
        // The request is held unanswered, which keeps the loading state open long enough to be
        // looked at. The reply is given by hand further down.
        world.api().stall("GET", kExample);
        CetPracticeController quiz;
        QSignalSpy toasts(&quiz, &CetPracticeController::toastShown);
        startChoices(quiz, 3);
        quiz.fillExample();
        QVERIFY(quiz.exampleLoading());
        quiz.fillExample(); // one fetch at a time
        QVERIFY(world.api().waitForRequests(1));
        // Were the second fillExample() to send a request, it would arrive during this pause and
        // the count would be 2.
        CetWorld::settle();
        QCOMPARE(world.count(kExample), 1);
        QCOMPARE(world.api().requestsTo(kExample).at(0).query.queryItemValue(QStringLiteral("word")), quiz.item().word);
        FakeResponder held = world.api().held().last();
        if (served)
            held.sendEnvelope(QJsonObject{{"example", "A worda is here."}, {"exampleCn", "这里有一个词。"}});
        else
            held.sendEnvelope(QJsonValue(), 404, QStringLiteral("没有"));
        QTRY_VERIFY(!quiz.exampleLoading());
        QCOMPARE(toasts.size(), 0);
        // An example that arrives late does not turn the item into a sentence-fill one: its type
        // was settled at the start.
        QCOMPARE(quiz.item().type, QStringLiteral("choice"));
        if (served) {
            QCOMPARE(quiz.item().example, QStringLiteral("A worda is here."));
            QCOMPARE(quiz.item().exampleCn, QStringLiteral("这里有一个词。"));
            quiz.fillExample(); // has one now: no request
            CetWorld::settle();
            QCOMPARE(world.count(kExample), 1);
        } else {
            QVERIFY(quiz.item().example.isEmpty());
            // The earlier failure is not remembered, so a second request goes out. The handler is
            // replaced first, since a stalled reply would keep the wait below from ending.
            world.api().replyEnvelope("GET", kExample, QJsonObject{});
            bm::test::waitFor(quiz.runFillExample(quiz.items().at(0).wordIndex)); // a later tap tries again
            QCOMPARE(world.count(kExample), 2);
        }
    }

    void speakButtonAndClosingStopAudio()
    {
        CetWorld world;
        FakeAudioBackend audio;
        AudioBackend::setInstance(&audio);
        // The service is shared by the whole process, so it is reset here and again at the end to
        // keep one test's state out of another.
        WordAudioService::instance().resetForTests();
        world.api().on("GET", QStringLiteral("/api/ai/speech"), [](const FakeRequest &, FakeResponder r) {
            // The body is raw bytes, so the sample rate travels in a header.
            r.send(200, QByteArray(32000, '\1'), "application/octet-stream", {{"x-audio-sample-rate", "16000"}});
        });
        {
            // Held by pointer so that the test can destroy it halfway through, as closing the page
            // would, while the button lives on.
            auto quiz = std::make_unique<CetPracticeController>();
            startChoices(*quiz, 2);
            SpeakButtonController button;
            int actions = 0;
            connect(&button, &SpeakButtonController::tapped, &button, [&actions] { ++actions; });
            button.setText(QStringLiteral("worda"));
            // runTap() works as far as its first wait before it returns, so the button is already
            // busy here and the tap that follows is ignored.
            auto first = button.runTap();
            QVERIFY(button.busy());
            button.tap(); // busy: ignored
            bm::test::waitFor(std::move(first));
            QVERIFY(!button.busy());
            QCOMPARE(actions, 1);
            QCOMPARE(world.count(QStringLiteral("/api/ai/speech")), 1);
            QVERIFY(audio.playing);
            // The sound was started by the button, a separate object, yet destroying the quiz must
            // silence it. The two share the audio service.
            quiz.reset(); // the page goes
            CetWorld::settle();
            QVERIFY(!audio.playing);
        }
        // A failing speech shows the toast and gives the icon back.
        world.api().on("GET", QStringLiteral("/api/ai/speech"),
                       [](const FakeRequest &, FakeResponder r) { r.send(500, "{}", "application/json"); });
        SpeakButtonController button;
        QSignalSpy toasts(&button, &SpeakButtonController::toastShown);
        button.setText(QStringLiteral("worda"));
        // A failure ends the tap normally, with the busy state cleared and one toast, so waiting
        // for it is enough to check both.
        bm::test::waitFor(button.runTap());
        QVERIFY(!button.busy());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("朗读暂时不可用，稍后再试"));
        // The service is reset while the fake backend is still installed. The pointer to the local
        // backend is then taken back before that object goes out of scope.
        WordAudioService::instance().resetForTests();
        AudioBackend::setInstance(nullptr);
    }
};

QTEST_MAIN(TestCetPractice)
#include "tst_practice.moc"
