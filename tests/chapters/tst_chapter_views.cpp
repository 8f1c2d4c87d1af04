// The chapter list and the chapter quiz as pages, driven with the mouse:
// the list's header and rows, a ready chapter opened, its options picked,
// the answers submitted, the grading shown and the quiz closed; the empty
// view's button while the one-tap road runs.

#include "chapter_world.h"
#include "screens/course/chapter_practice_state.h"
#include "screens/course/chapter_question_state.h"
#include "support/quick_items.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

// The tests register server replies, open the page in a real window, click items found by name,
// then compare what is on screen with the state object and the requests sent. Replies have to be
// in place before open(), which waits for the first load.
class TestChapterViews : public QObject
{
    Q_OBJECT

private:
    // Member order matters: members are destroyed from the bottom up, so the root item goes before
    // the window and the engine it depends on. The state pointer is borrowed from the page and not
    // owned here.
    struct Page {
        QQmlEngine engine;
        QQuickWindow window;
        std::unique_ptr<QObject> root;
        QStringList warnings;
        ChapterPracticeScreenState *state = nullptr;
    };

    // Returns false instead of using QVERIFY, whose plain return doesn't fit a bool function;
    // callers wrap the call in QVERIFY.
    static bool open(Page &page)
    {
        page.engine.addImportPath(QStringLiteral("qrc:/"));
        // Connected before the component is created, so warnings raised during creation are
        // collected too. Both tests end by requiring the list to be empty.
        QObject::connect(&page.engine, &QQmlEngine::warnings, &page.engine, [&page](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                page.warnings << e.toString();
        });
        page.window.resize(900, 760);
        QQmlComponent component(&page.engine);
        // The alias makes the screen reachable from C++ as the root's "page" property. ToastLayer
        // is declared after the screen and so is painted above it.
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { property alias page: page\n"
                          "  ChapterPracticeScreen { id: page; anchors.fill: parent; courseId: 7 }\n"
                          "  ToastLayer {}\n}\n",
                          QUrl());
        page.root.reset(component.create());
        // create() gives null when the QML doesn't compile or can't be built; the error string is
        // then the only clue in the test log.
        if (!page.root) {
            qWarning() << component.errorString();
            return false;
        }
        auto *item = qobject_cast<QQuickItem *>(page.root.get());
        // This sets the visual parent alone. Ownership stays with page.root, which deletes the
        // item.
        item->setParentItem(page.window.contentItem());
        // The content item doesn't size its children. Without this the root would be 0 by 0, and
        // the screen that fills it could not be clicked.
        item->setSize(QSizeF(900, 760));
        page.window.show();
        if (!QTest::qWaitForWindowExposed(&page.window))
            return false;
        // Goes from the root through the alias to the screen, then to its practiceState, the
        // object the tests read next to the visible items.
        page.state = page.root->property("page")
                         .value<QObject *>()
                         ->property("practiceState")
                         .value<ChapterPracticeScreenState *>();
        // False if the property holds no such state or if loading lasts longer than 5 seconds.
        return page.state && QTest::qWaitFor([&] { return !page.state->loading(); }, 5000);
    }

private Q_SLOTS:
    void quizDrivenByTheMouse()
    {
        ChapterWorld world;
        QJsonObject done = ChapterWorld::chapter(1, "READY", "极限");
        done.insert("done", true);
        done.insert("correctCount", 10);
        done.insert("totalQuestions", 12);
        // Three chapters in different conditions: one finished with 10 of 12, one ready but not
        // done, and one with an empty status. The second is the one the test opens.
        world.api().replyEnvelope(
            "GET", ChapterWorld::practicePath(),
            ChapterWorld::overview({done, ChapterWorld::chapter(2, "READY", "导数"), ChapterWorld::chapter(3, "")},
                                   37.9));
        // The second question's options have no labels; they are still picked by letter, as
        // quizOption_1_A further down shows.
        world.api().replyEnvelope(
            "GET", ChapterWorld::questionsPath(2),
            QJsonObject{{"questions",
                         QJsonArray{QJsonObject{{"stem", "一"}, {"options", QJsonArray{"A. 甲", "B、 乙"}}},
                                    QJsonObject{{"stem", "二"}, {"options", QJsonArray{"丙", "丁"}}}}}});
        // The grading is fixed here and doesn't depend on the clicks. The wrong entry has no
        // analysis, which the check on quizAnalysis relies on.
        world.api().replyEnvelope(
            "POST", ChapterWorld::submitPath(2),
            QJsonObject{
                {"correctCount", 1},
                {"totalCount", 2},
                {"coursePercent", 40},
                {"wrong", QJsonArray{QJsonObject{{"stem", "二"}, {"yourAnswer", "A"}, {"correctAnswer", "B"}}}}});
        Page page;
        QVERIFY(open(page));
        QQuickItem *content = page.window.contentItem();
        QTRY_VERIFY(findItem(content, QStringLiteral("chapterList"), Visibility::VisibleOnly));
        // 37.9 must show as 37%: the fraction is cut off, not rounded up to 38.
        QTRY_COMPARE(findItem(content, QStringLiteral("progressPercent"))->property("text").toString(),
                     QStringLiteral("37%"));
        QVERIFY(findItem(content, QStringLiteral("generatePill"), Visibility::VisibleOnly));

        QQuickItem *row = nullptr;
        // Row names count from 0, so chapterRow_1 is chapter 2, the chapter whose questions and
        // submit replies were registered above. The assignment sits inside the retried condition,
        // so the pointer is fetched anew until the row is visible.
        QTRY_VERIFY((row = findItem(content, QStringLiteral("chapterRow_1"), Visibility::VisibleOnly)) != nullptr);
        QVERIFY(clickItem(page.window, row));
        // quiz() is null until a chapter is opened and becomes null again once the quiz is closed,
        // so the local pointer below must not be used after that.
        QTRY_VERIFY(page.state->quiz());
        ChapterQuestionScreenState *quiz = page.state->quiz();
        QTRY_VERIFY(!quiz->loading());
        QTRY_VERIFY(findItem(content, QStringLiteral("quizOption_0_B"), Visibility::VisibleOnly));
        QCOMPARE(findItem(content, QStringLiteral("quizSubmitLabel"))->property("text").toString(),
                 QStringLiteral("提交（0/2）"));
        // The submit button stands under the cards, on their left edge and as wide.
        {
            QQuickItem *list = findItem(content, QStringLiteral("quizQuestions"));
            QQuickItem *submit = findItem(content, QStringLiteral("quizSubmit"));
            QVERIFY(list && submit);
            // Scene coordinates make the two left edges comparable even if the items have
            // different parents.
            QCOMPARE(submit->mapToScene(QPointF(0, 0)).x(), list->mapToScene(QPointF(0, 0)).x());
            QCOMPARE(submit->width(), list->width());
            // The list, and with it the button, in the middle of the page;
            // the bar no wider than the list.
            QQuickItem *layer = findItem(content, QStringLiteral("quizLayer"));
            QVERIFY(layer);
            const qreal left = list->mapToItem(layer, QPointF(0, 0)).x();
            // Centred means the list's midpoint is the layer's: in a layer 900 wide, a list 600
            // wide would have to start at 150, since 150 + 300 = 450.
            QCOMPARE(left + list->width() / 2, layer->width() / 2);
            QQuickItem *bar = findItem(content, QStringLiteral("quizSubmitBar"));
            QVERIFY(bar);
            QCOMPARE(bar->width(), list->width());
            QCOMPARE(bar->mapToItem(layer, QPointF(0, 0)).x(), left);
            // No column of its own over the shell's background; the chapters
            // beneath step aside.
            QCOMPARE(layer->property("color").value<QColor>().alpha(), 0);
            QVERIFY(!findItem(content, QStringLiteral("chapterList"), Visibility::VisibleOnly));
        }
        // Option names are built from the question's index and the option's letter: this is B of
        // the first question.
        QVERIFY(clickItem(page.window, findItem(content, QStringLiteral("quizOption_0_B"))));
        QTRY_COMPARE(quiz->answeredCount(), 1);
        // Disabled: a tap does nothing.
        QVERIFY(clickItem(page.window, findItem(content, QStringLiteral("quizSubmit"))));
        QCOMPARE(world.api().countTo(ChapterWorld::submitPath(2)), 0);
        // The second answer completes the quiz. The label is retried because the text on screen
        // may follow the click with a delay.
        QVERIFY(clickItem(page.window, findItem(content, QStringLiteral("quizOption_1_A"))));
        QTRY_COMPARE(findItem(content, QStringLiteral("quizSubmitLabel"))->property("text").toString(),
                     QStringLiteral("提交（2/2）"));
        QVERIFY(clickItem(page.window, findItem(content, QStringLiteral("quizSubmit"))));
        QTRY_VERIFY(quiz->hasResult());
        QTRY_VERIFY(findItem(content, QStringLiteral("quizResult"), Visibility::VisibleOnly));
        // One of two is 50%, which falls under the lowest verdict.
        QCOMPARE(findItem(content, QStringLiteral("quizVerdict"))->property("text").toString(),
                 QStringLiteral("再接再厉"));
        QCOMPARE(findItem(content, QStringLiteral("quizScore"))->property("text").toString(),
                 QStringLiteral("正确 1 / 2（50%）"));
        QVERIFY(!findItem(content, QStringLiteral("quizAnalysis"), Visibility::VisibleOnly));
        // The first overview request came from open(); the second shows that a graded submission
        // makes the chapter list reload its progress.
        QTRY_COMPARE(world.api().countTo(ChapterWorld::practicePath()), 2);
        QVERIFY(findItem(content, QStringLiteral("quizDone"), Visibility::VisibleOnly));
        QVERIFY(clickItem(page.window, findItem(content, QStringLiteral("quizDone"), Visibility::VisibleOnly)));
        // Closing the quiz clears it from the practice state. The warnings are read after this, so
        // any raised while the quiz goes away count as well.
        QTRY_VERIFY(!page.state->quiz());
        ChapterWorld::idle();
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join('\n')));
    }

    void emptyViewRunsTheOneTapRoad()
    {
        ChapterWorld world;
        // No chapters and the status NONE bring up the empty view with its single button.
        world.api().replyEnvelope("GET", ChapterWorld::practicePath(), ChapterWorld::overview({}, 0, "NONE"));
        // The POST answer keeps the run going, and the later GET on the same path ends it with
        // FAILED. The run stops at the notes, so no reply for generating questions is needed.
        world.api().replyEnvelope("POST", ChapterWorld::notesPath(), QJsonObject{{"status", "GENERATING"}});
        world.api().replyEnvelope("GET", ChapterWorld::notesPath(), QJsonObject{{"status", "FAILED"}});
        Page page;
        QVERIFY(open(page));
        QQuickItem *content = page.window.contentItem();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findItem(content, QStringLiteral("generateAllButton"), Visibility::VisibleOnly))
                    != nullptr);
        QCOMPARE(findItem(content, QStringLiteral("generateAllLabel"))->property("text").toString(),
                 QStringLiteral("一键生成讲义 + 章节题库"));
        QVERIFY(clickItem(page.window, button));
        // The running state and its label are checked before the poll below, because the poll's
        // FAILED answer ends the run.
        QTRY_VERIFY(page.state->generating());
        QTRY_COMPARE(findItem(content, QStringLiteral("generateAllLabel"))->property("text").toString(),
                     QStringLiteral("正在生成（约 2~5 分钟）…"));
        QVERIFY(ChapterWorld::idle());
        // Asks for the notes' status now, so the test gets the FAILED reply at a moment it
        // chooses.
        QVERIFY(world.poll(ChapterWorld::notesPath()));
        QTRY_VERIFY(!page.state->generating());
        // After a failed run the empty view is still there and generating() is false again.
        QVERIFY(findItem(content, QStringLiteral("practiceEmpty"), Visibility::VisibleOnly));
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join('\n')));
    }
};

// This test has its own main() and so builds as a program separate from the other chapter tests.
QTEST_MAIN(TestChapterViews)
#include "tst_chapter_views.moc"
