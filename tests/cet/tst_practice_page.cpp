// The word quiz page as QML, driven with the pointer and the keyboard: a
// wrong choice colours both rows at once, a sentence choice, a typed
// spelling submitted with Enter, the last button's submission and the
// closing dialog's "好的" closing the page; the cross-fade between items. With BM_SCREENSHOT_DIR set (and
// a real display) the steps are saved as images there.

#include "cet_world.h"
#include "screens/cet/cet_practice_controller.h"
#include "support/quick_items.h"
#include "support/screen_window.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

struct QuizPage : ScreenWindow {
    explicit QuizPage(const QVariantMap &properties)
        : ScreenWindow(QStringLiteral("CetPracticeScreen.qml"), properties, QSize(1100, 900))
    {
        mustLoad();
    }
    ~QuizPage() { closeChecked(); }
    CetPracticeController *state() const { return stateOf<CetPracticeController>(); }
    // A visible item of the page, leaving out an item that is fading out.
    QQuickItem *named(const QString &name) const
    {
        return find([&name](QQuickItem *at) {
            if (at->objectName() != name)
                return false;
            for (QQuickItem *up = at; up; up = up->parentItem()) {
                if (up->objectName() == QLatin1String("cetPracticeOutgoing"))
                    return false;
            }
            return true;
        });
    }
    // Clicks the named item where a drawn frame shows it, at once; false
    // when it is not shown.
    bool click(const QString &name)
    {
        drawFrame(window);
        return clickItem(window, named(name));
    }
    QString textOf(const QString &name) const
    {
        QQuickItem *at = named(name);
        return at ? at->property("text").toString() : QString();
    }
};

void typeText(QQuickWindow &window, const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(&window, c.toLatin1());
}

QVariantList quizWords()
{
    const QStringList texts{"harbour", "journey", "lantern", "orchard"};
    const QStringList meanings{"n. 港口", "n. 旅程", "n. 灯笼", "n. 果园"};
    // Each word's own sentence: a fill-in item asks only with a sentence
    // that fits its word alone.
    const QStringList examples{
        "Ships wait in the harbour until the storm passes.", "The journey from the city took three days.",
        "She lit a lantern and hung it by the door.", "We picked apples in the orchard behind the farm."};
    QVariantList out;
    for (int i = 0; i < texts.size(); ++i) {
        out << QVariantMap{{"id", 10 + i},          {"word", texts.at(i)},       {"meaning", meanings.at(i)},
                           {"phonetic", "/ˈwɜːd/"}, {"example", examples.at(i)}, {"exampleCn", "那天晚上很安静。"},
                           {"mnemonic", "联想记忆"}};
    }
    return out;
}

} // namespace

class TestCetPracticePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aQuizByPointerAndKeys()
    {
        CetWorld world;
        world.api().replyEnvelope("POST", QStringLiteral("/api/words/answers"), QJsonObject{{"correct", 3}});
        world.router.pushPage(QStringLiteral("/cet/practice"), QVariantMap{{"words", quizWords()}});
        QuizPage page({{"level", "CET6"}, {"words", quizWords()}, {"quizType", "mixed"}});
        CetPracticeController *quiz = page.state();
        QVERIFY(quiz);
        QCOMPARE(quiz->itemCount(), 4);
        QCOMPARE(page.textOf("cetPracticeTitle"), QStringLiteral("vu · 六级 · 1/4"));
        QVERIFY(page.named("cetWordCard"));
        QVERIFY(!page.named("cetNextButton"));
        page.shot(QStringLiteral("quiz-choice"));

        // A wrong choice: the right row green with a check, the chosen one red with a cross.
        const int right = quiz->item().answerIndex;
        const int wrong = (right + 1) % 4;
        QVERIFY(page.click(QStringLiteral("cetOption_%1").arg(wrong)));
        QTRY_VERIFY(quiz->answered());
        QCOMPARE(quiz->selected(), wrong);
        QQuickItem *check = page.named("cetOptionCheck");
        QQuickItem *cross = page.named("cetOptionCross");
        QVERIFY(check && cross);
        QCOMPARE(check->parentItem()->parentItem()->parentItem()->objectName(),
                 QStringLiteral("cetOption_%1").arg(right));
        QCOMPARE(cross->parentItem()->parentItem()->parentItem()->objectName(),
                 QStringLiteral("cetOption_%1").arg(wrong));
        QVERIFY(page.named("cetRevealCard"));
        page.shot(QStringLiteral("quiz-choice-wrong"));
        QVERIFY(page.click(QStringLiteral("cetOption_%1").arg(right))); // answered: nothing
        QCOMPARE(quiz->answers().size(), 1);

        // The sentence choice.
        QVERIFY(page.click(QStringLiteral("cetNextButton")));
        QTRY_COMPARE(quiz->index(), 1);
        QVERIFY(page.named("cetChoiceFillPrompt"));
        QVERIFY(!page.named("cetNextButton"));
        page.shot(QStringLiteral("quiz-choicefill"));
        QVERIFY(page.click(QStringLiteral("cetOption_%1").arg(quiz->item().answerIndex)));
        QTRY_VERIFY(quiz->lastAnswerRight());
        QVERIFY(page.named("cetOptionCheck"));
        QVERIFY(!page.named("cetOptionCross"));
        page.shot(QStringLiteral("quiz-choicefill-right"));

        QVERIFY(page.click(QStringLiteral("cetNextButton")));
        QTRY_COMPARE(quiz->index(), 2);
        QVERIFY(page.click(QStringLiteral("cetOption_%1").arg(quiz->item().answerIndex)));
        QTRY_VERIFY(quiz->answered());
        QVERIFY(page.click(QStringLiteral("cetNextButton")));
        QTRY_COMPARE(quiz->index(), 3);

        // The spelling: Enter on blank does nothing, the typed word with Enter answers.
        QVERIFY(page.named("cetSpellPrompt"));
        QVERIFY(page.click(QStringLiteral("cetSpellField")));
        QTest::keyClick(&page.window, Qt::Key_Return);
        QVERIFY(!quiz->answered());
        page.shot(QStringLiteral("quiz-spell"));
        typeText(page.window, QStringLiteral("Orchad"));
        QTest::keyClick(&page.window, Qt::Key_Return);
        QTRY_VERIFY(quiz->answered());
        QVERIFY(!quiz->lastAnswerRight());
        QCOMPARE(page.textOf("cetTypedResultText"), QStringLiteral("正确答案：orchard"));
        QCOMPARE(page.textOf("cetTypedInput"), QStringLiteral("你的输入：Orchad"));
        QCOMPARE(page.textOf("cetNextLabel"), QStringLiteral("完成学习"));
        page.shot(QStringLiteral("quiz-spell-wrong"));

        // The last button sends every answer once; "好的" closes the page.
        QVERIFY(page.click(QStringLiteral("cetNextButton")));
        QTRY_VERIFY(page.named("cetResultDialog"));
        QCOMPARE(world.count(QStringLiteral("/api/words/answers")), 1);
        QCOMPARE(page.textOf("cetResultMessage"),
                 QStringLiteral("答对 2 / 4 词\n答错的词明天会安排复习，坚持打卡效果最好"));
        page.shot(QStringLiteral("quiz-done"));
        QVERIFY(page.click(QStringLiteral("cetResultOk")));
        QTRY_COMPARE(world.router.stack().size(), 1);
    }

    void aSentenceFillWithTheHint()
    {
        CetWorld world;
        QuizPage page({{"level", "CET4"}, {"words", quizWords()}, {"quizType", "fill"}, {"title", "四级·句子填空"}});
        CetPracticeController *quiz = page.state();
        QCOMPARE(page.textOf("cetPracticeTitle"), QStringLiteral("四级·句子填空 · 1/4"));
        QVERIFY(page.named("cetFillPrompt"));
        QVERIFY(!page.named("cetFillHint"));
        QVERIFY(page.click(QStringLiteral("cetHintButton")));
        QTRY_VERIFY(page.named("cetFillHint"));
        page.shot(QStringLiteral("quiz-fill-hint"));
        QVERIFY(page.click(QStringLiteral("cetFillField")));
        typeText(page.window, QStringLiteral("the Harbour"));
        QVERIFY(page.click(QStringLiteral("cetSubmitButton")));
        QTRY_VERIFY(quiz->answered());
        QVERIFY(quiz->lastAnswerRight());
        QVERIFY(!page.named("cetFillHint"));
        QCOMPARE(page.textOf("cetTypedResultText"), QStringLiteral("回答正确"));
        QVERIFY(!page.named("cetTypedInput"));
        page.shot(QStringLiteral("quiz-fill-right"));
        QVERIFY(page.click(QStringLiteral("cetNextButton")));
        QTRY_COMPARE(quiz->index(), 1);
        QVERIFY(quiz->input().isEmpty());
        QVERIFY(!quiz->showHint());
    }

    // The next item cross-fades with the answered one over 260 ms: both are
    // drawn meanwhile, the old one as it was, and only the new one takes input.
    void aNewItemCrossFadesWithTheOld()
    {
        CetWorld world;
        QuizPage page({{"level", "CET4"}, {"words", quizWords()}, {"quizType", "choice"}});
        CetPracticeController *quiz = page.state();
        const QString first = quiz->item().word;
        QVERIFY(page.click(QStringLiteral("cetOption_%1").arg(quiz->item().answerIndex)));
        QTRY_VERIFY(quiz->answered());
        QVERIFY(!findItem(page.rootItem(), QStringLiteral("cetPracticeOutgoing")));

        // Straight from the state, so that no animation step runs before the
        // fades are held.
        quiz->next();
        QQuickItem *old = findItem(page.rootItem(), QStringLiteral("cetPracticeOutgoing"));
        QQuickItem *shown = findItem(page.rootItem(), QStringLiteral("cetPracticeItem"));
        QVERIFY(old && shown);
        QObject *fadeOut = old->findChild<QObject *>(QStringLiteral("cetPaneFadeOut"));
        QObject *fadeIn = shown->findChild<QObject *>(QStringLiteral("cetPaneFadeIn"));
        QVERIFY(fadeOut && fadeIn);
        // Held half-way through for the checks.
        fadeOut->setProperty("paused", true);
        fadeIn->setProperty("paused", true);
        QVERIFY(fadeOut->property("running").toBool() && fadeIn->property("running").toBool());
        QCOMPARE(fadeOut->property("duration").toInt(), 260);
        QCOMPARE(fadeOut->property("to").toReal(), 0.0);
        QCOMPARE(fadeIn->property("duration").toInt(), 260);
        QCOMPARE(fadeIn->property("to").toReal(), 1.0);
        QVERIFY(old->isVisible() && old->opacity() > 0.5);
        QVERIFY(shown->isVisible() && shown->opacity() < 0.5);

        // The old pane keeps its answered look; the new one shows the next word.
        QCOMPARE(findItem(old, QStringLiteral("cetWordText"))->property("text").toString(), first);
        QQuickItem *oldNext = findItem(old, QStringLiteral("cetNextButton"), Visibility::VisibleOnly);
        QVERIFY(oldNext);
        QVERIFY(findItem(old, QStringLiteral("cetOptionCheck"), Visibility::VisibleOnly));
        QCOMPARE(shown->property("item").value<CetQuizItemView>().word, quiz->item().word);
        QVERIFY(quiz->item().word != first);
        QVERIFY(!page.named(QStringLiteral("cetNextButton")));

        // A click where only the old pane has its button does nothing; the
        // new item's rows answer.
        QVERIFY(clickItem(page.window, oldNext));
        CetWorld::settle();
        QCOMPARE(quiz->index(), 1);
        QVERIFY(!quiz->answered());
        QVERIFY(page.click(QStringLiteral("cetOption_%1").arg(quiz->item().answerIndex)));
        QTRY_VERIFY(quiz->answered());
        QCOMPARE(quiz->index(), 1);
        QVERIFY(page.named(QStringLiteral("cetNextButton")));

        fadeOut->setProperty("paused", false);
        fadeIn->setProperty("paused", false);
        QTRY_VERIFY(!findItem(page.rootItem(), QStringLiteral("cetPracticeOutgoing")));
        QTRY_COMPARE(shown->opacity(), 1.0);
    }
};

QTEST_MAIN(TestCetPracticePage)
#include "tst_practice_page.moc"
