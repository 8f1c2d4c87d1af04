// The question-bank centre page itself, driven with the mouse: a ready
// bank's card opens the practice page over the centre, options are picked
// and checked, the pass is paged through and submitted, the result ring
// shows the server's grading and "完成" closes the page. The wrong-question
// book's "+" button, floating over a card, opens the add sheet alone. A
// generating bank's spinner rests when no one uses the app.

#include "bank_world.h"
#include "screens/course/question_bank_center_state.h"
#include "screens/knowledge/wrong_questions_state.h"
#include "support/list_rows.h"
#include "support/screen_window.h"
#include "widgets/decorative_motion.h"
#include "widgets/question_practice.h"
#include "widgets/sheet_host.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Serves `items` as the wrong-question book; the page to show it with the
// sheet layer above it.
QByteArray servedBook(BankWorld &world, const QJsonArray &items)
{
    world.api().replyEnvelope("GET", "/api/wrong-questions", QJsonObject{{"items", items}, {"total", items.size()}});
    return "property alias page: page\n"
           "WrongQuestionsScreen { id: page; anchors.fill: parent }\n"
           "SheetLayer { anchors.fill: parent }\n";
}

// The wrong-question book over `items` in a window of its own; `state` once
// the page is made.
struct BookWindow {
    BookWindow(BankWorld &world, const QJsonArray &items)
        : w(servedBook(world, items), QSize(900, 800))
    {
        if (w.root)
            state =
                w.root->property("page").value<QObject *>()->property("bookState").value<WrongQuestionsScreenState *>();
    }

    // The page made, its window exposed and its first load over.
    bool shown()
    {
        return w.root && state && QTest::qWaitForWindowExposed(&w.window)
            && QTest::qWaitFor([this] { return !state->loading(); });
    }

    ScreenWindow w;
    WrongQuestionsScreenState *state = nullptr;
};

// The row the book's list holds for its model row `index`, or null.
QQuickItem *heldRow(QQuickItem *root, int index)
{
    return listRowAt(findItem(root, QStringLiteral("wrongList")), index);
}

// Whether `item` or a part of it, shown, reads `text`.
bool showsText(QQuickItem *item, const QString &text)
{
    return findVisible(item, [&](QQuickItem *i) { return i->property("text").toString() == text; }) != nullptr;
}

// Every row the list holds draws the card of the model's row it stands for:
// its name, question, tag and course. Fails the test otherwise; the rows
// checked.
int checkHeldRows(QQuickItem *root, const WrongCardListModel &model)
{
    int checked = 0;
    for (int i = 0; i < model.count(); ++i) {
        QQuickItem *row = heldRow(root, i);
        if (!row)
            continue;
        const QModelIndex at = model.index(i, 0);
        const qint64 id = qint64(model.data(at, WrongCardListModel::EntryIdRole).toDouble());
        const QString content = model.data(at, WrongCardListModel::ContentRole).toString();
        const QString tag = model.data(at, WrongCardListModel::TagTextRole).toString();
        const QString course = model.data(at, WrongCardListModel::CourseNameRole).toString();
        const auto check = [&] {
            QCOMPARE(row->objectName(), QStringLiteral("wrongRow_%1").arg(id));
            QQuickItem *face = findItem(row, QStringLiteral("wrongCard_%1").arg(id), Visibility::VisibleOnly);
            QVERIFY(face);
            QVERIFY2(showsText(face, content), qPrintable(content));
            QVERIFY2(showsText(face, tag), qPrintable(tag));
            // Courses read "课程 …": a row shows its own or none.
            QCOMPARE(findVisible(face,
                                 [](QQuickItem *i) {
                                     return i->property("text").toString().startsWith(QStringLiteral("课程 "));
                                 })
                         != nullptr,
                     !course.isEmpty());
            if (!course.isEmpty())
                QVERIFY2(showsText(face, course), qPrintable(course));
        };
        check();
        if (QTest::currentTestFailed())
            return checked;
        ++checked;
    }
    return checked;
}

} // namespace

class TestBankCenterView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void practicePassDrivenByTheMouse()
    {
        BankWorld world;
        QJsonObject ready = BankWorld::bank(1, "高数 AI 题库");
        world.api().replyEnvelope("GET", "/api/question-banks/all", QJsonArray{ready});
        QJsonObject withQuestions = ready;
        withQuestions.insert("questions",
                             QJsonArray{BankWorld::question(11, "MULTIPLE", "a, c"),
                                        BankWorld::question(12, "JUDGE", "错误", {"正确", "错误"})});
        world.api().replyEnvelope("GET", "/api/question-banks/1/questions", withQuestions);
        world.api().replyEnvelope("POST", "/api/question-banks/1/submit", QJsonObject{{"total", 2}, {"correct", 1}});
        world.api().replyEnvelope("POST", "/api/question-banks/1/questions/12/wrong-book", QJsonValue());

        ScreenWindow w("property alias page: page\n"
                       "QuestionBankCenterScreen { id: page; anchors.fill: parent }\n"
                       "ToastLayer {}\nDialogLayer {}\n",
                       QSize(900, 800));
        QVERIFY2(w.root, qPrintable(w.warnings.join('\n')));
        QQuickWindow &window = w.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const std::unique_ptr<QObject> &root = w.root;
        const QStringList &warnings = w.warnings;
        auto *state =
            root->property("page").value<QObject *>()->property("centerState").value<QuestionBankCenterState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QQuickItem *content = window.contentItem();
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findItem(content, "bankTap_1", Visibility::VisibleOnly)) != nullptr);
        QVERIFY(clickItem(window, card));
        QTRY_VERIFY(state->practice());
        QuestionPracticeState *practice = state->practice();
        QTRY_VERIFY(findItem(content, "practiceOption_0_C", Visibility::VisibleOnly));

        // Multiple choice: C then A, checked: right.
        QVERIFY(clickItem(window, findItem(content, "practiceOption_0_C", Visibility::VisibleOnly)));
        QVERIFY(clickItem(window, findItem(content, "practiceOption_0_A", Visibility::VisibleOnly)));
        QTRY_COMPARE(practice->confirmLabel(), QStringLiteral("确认答案（已选 2 项）"));
        QVERIFY(clickItem(window, findItem(content, "practiceConfirm", Visibility::VisibleOnly)));
        QTRY_VERIFY(practice->isChecked());
        QVERIFY(practice->answeredCorrectly());
        QVERIFY(!findItem(content, "practiceWrongBookChip", Visibility::VisibleOnly));
        QVERIFY(clickItem(window, findItem(content, "practiceNext", Visibility::VisibleOnly)));
        QTRY_COMPARE(practice->currentIndex(), 1);

        // Judge: "正确" (A) is wrong; the chip adds it to the wrong-answer book.
        QTRY_VERIFY(findItem(content, "practiceOption_1_A", Visibility::VisibleOnly));
        QVERIFY(clickItem(window, findItem(content, "practiceOption_1_A", Visibility::VisibleOnly)));
        QVERIFY(clickItem(window, findItem(content, "practiceConfirm", Visibility::VisibleOnly)));
        QTRY_VERIFY(practice->isChecked());
        QVERIFY(!practice->answeredCorrectly());
        QQuickItem *chip = nullptr;
        QTRY_VERIFY((chip = findItem(content, "practiceWrongBookChip", Visibility::VisibleOnly)) != nullptr);
        QVERIFY(clickItem(window, chip));
        QTRY_VERIFY(practice->inWrongBook());
        QCOMPARE(practice->nextLabel(), QStringLiteral("查看成绩"));
        QVERIFY(clickItem(window, findItem(content, "practiceNext", Visibility::VisibleOnly)));
        QTRY_VERIFY(practice->finished());
        QTRY_VERIFY(findItem(content, "practiceAutoAdded", Visibility::VisibleOnly));
        QTRY_COMPARE(findItem(content, "practiceRingPercent")->property("text").toString(), QStringLiteral("50%"));
        QCOMPARE(findItem(content, "practiceResultLine")->property("text").toString(), QStringLiteral("答对 1 / 2 题"));

        const int loads = int(world.paths("GET").size());
        QVERIFY(clickItem(window, findItem(content, "practiceDone", Visibility::VisibleOnly)));
        QTRY_VERIFY(!state->practice());
        QTRY_COMPARE(world.paths("GET").size(), loads + 1);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    // A bank still generating shows a turning spinner in place of its "more"
    // button. The list shows what it last loaded, so the spinner rests with
    // the page's ambience when no one uses the app, and turns again when the
    // mouse moves.
    void generatingSpinnerRestsWithTheAmbience()
    {
        BankWorld world;
        world.api().replyEnvelope("GET", "/api/question-banks/all",
                                  QJsonArray{BankWorld::bank(1, "高数 AI 题库", "GENERATING")});
        ScreenWindow w("QuestionBankCenterScreen { anchors.fill: parent }\n", QSize(900, 800));
        QVERIFY2(w.root, qPrintable(w.warnings.join('\n')));
        QQuickWindow &window = w.window;
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseMove(&window, QPoint(450, 400));
        QQuickItem *spinner = nullptr;
        QTRY_VERIFY((spinner = findItem(window.contentItem(), "bankGenerating_1", Visibility::VisibleOnly)) != nullptr);
        QVERIFY(!findItem(window.contentItem(), "bankMore_1", Visibility::VisibleOnly));
        auto *turn = spinner->findChild<DecorativeMotion *>(QStringLiteral("spinnerTurn"));
        QVERIFY(turn);
        QTRY_VERIFY(turn->isActive());

        for (qint64 t = 0; t <= DecorativeClock::kRestAfterMs; t += DecorativeClock::kFrameMs)
            world.clock.advance(DecorativeClock::kFrameMs);
        QVERIFY(!turn->isActive());
        const double restingAt = turn->time();
        world.clock.advance(1000);
        QCOMPARE(turn->time(), restingAt);

        QTest::mouseMove(&window, QPoint(460, 420));
        QTRY_VERIFY(turn->isActive());
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    void addButtonOverACardOpensOnlyTheAddSheet()
    {
        BankWorld world;
        QJsonArray items;
        for (int i = 1; i <= 8; ++i)
            items.append(QJsonObject{{"id", i},
                                     {"questionContent", QStringLiteral("题 %1").arg(i)},
                                     {"errorType", "CONCEPT"},
                                     {"masteryLevel", 1},
                                     {"reviewCount", 0}});
        BookWindow book(world, items);
        QVERIFY2(book.shown(), qPrintable(book.w.warnings.join('\n')));
        QQuickWindow &window = book.w.window;
        QQuickItem *content = window.contentItem();
        QQuickItem *add = nullptr;
        QTRY_VERIFY((add = findItem(content, "addButton", Visibility::VisibleOnly)) != nullptr);
        QTRY_VERIFY(findItem(content, "wrongCard_1", Visibility::VisibleOnly));
        // Some card lies under the button's centre.
        const QPointF centre = add->mapToScene(QPointF(add->width() / 2, add->height() / 2));
        bool overACard = false;
        for (int i = 1; i <= 8; ++i) {
            QQuickItem *card = findItem(content, QStringLiteral("wrongCard_%1").arg(i), Visibility::VisibleOnly);
            if (card && card->contains(card->mapFromScene(centre)))
                overACard = true;
        }
        QVERIFY(overACard);
        SheetHost *sheets = SheetHost::instance();
        QCOMPARE(sheets->count(), 0);
        QVERIFY(clickItem(window, add));
        QTRY_COMPARE(sheets->count(), 1);
        QTest::qWait(300);
        QCOMPARE(sheets->count(), 1);
        QCOMPARE(sheets->top()->component(), QStringLiteral("WrongQuestionAddSheet"));
        sheets->top()->dismiss();
        QTRY_COMPARE(sheets->count(), 0);
    }

    // An entry's detail sheet opens at 0.7 of the window's height; its top
    // strip drags it up to 0.9 and down to 0.5, and only a drag well below
    // that closes it (without marking the entry reviewed).
    void detailSheetIsDraggedBetweenHalfAndNineTenths()
    {
        BankWorld world;
        QJsonArray items;
        for (int i = 1; i <= 2; ++i)
            items.append(QJsonObject{{"id", i},
                                     {"questionContent", QStringLiteral("题 %1").arg(i)},
                                     {"userAnswer", "B"},
                                     {"correctAnswer", "C"},
                                     {"analysis", "先求导，再看单调性。"},
                                     {"errorType", "CONCEPT"},
                                     {"masteryLevel", 1},
                                     {"reviewCount", 0}});
        BookWindow book(world, items);
        QVERIFY2(book.shown(), qPrintable(book.w.warnings.join('\n')));
        ScreenWindow &w = book.w;
        QQuickWindow &window = w.window;
        QQuickItem *content = window.contentItem();
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findItem(content, "wrongCard_1", Visibility::VisibleOnly)) != nullptr);
        QVERIFY(clickItem(window, card));
        SheetHost *sheets = SheetHost::instance();
        QTRY_COMPARE(sheets->count(), 1);
        QCOMPARE(sheets->top()->component(), QStringLiteral("WrongQuestionDetailSheet"));
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = findItem(content, "sheetPanel", Visibility::VisibleOnly)) != nullptr);
        QTRY_VERIFY(findItem(content, "detailContent", Visibility::VisibleOnly));
        // The pointer's first few pixels only start the drag, so a share
        // between the ends is checked within that slack.
        const auto restsAt = [&](qreal share, qreal slack = 0.5) {
            return qAbs(panel->height() - share * 800) < slack && qAbs(panel->y() - (800 - share * 800)) < slack;
        };
        QTRY_VERIFY2(restsAt(0.7), qPrintable(QStringLiteral("%1 at %2").arg(panel->height()).arg(panel->y())));
        // A tap on the sheet stays on the sheet (a card lies under it).
        QVERIFY(clickItem(window, findItem(content, "detailContent", Visibility::VisibleOnly)));
        QTest::qWait(300);
        QCOMPARE(sheets->count(), 1);
        // Drags the top strip by `dy` pixels, slowly (no flick).
        const auto dragGrip = [&](int dy) {
            const QPoint from(450, int(panel->y()) + 20);
            QTest::mousePress(&window, Qt::LeftButton, {}, from);
            const int steps = qAbs(dy) / 10;
            for (int i = 1; i <= steps; ++i)
                QTest::mouseMove(&window, from + QPoint(0, dy * i / steps), 20);
            QTest::mouseRelease(&window, Qt::LeftButton, {}, from + QPoint(0, dy), 20);
        };
        dragGrip(-300);
        QTRY_VERIFY2(restsAt(0.9), qPrintable(QStringLiteral("%1 at %2").arg(panel->height()).arg(panel->y())));
        dragGrip(200);
        QTRY_VERIFY2(restsAt(0.65, 16), qPrintable(QStringLiteral("%1 at %2").arg(panel->height()).arg(panel->y())));
        // Past the smallest size by less than a quarter of it: back to 0.5.
        dragGrip(150);
        QTRY_VERIFY2(restsAt(0.5), qPrintable(QStringLiteral("%1 at %2").arg(panel->height()).arg(panel->y())));
        QCOMPARE(sheets->count(), 1);
        QVERIFY(findItem(content, "markReviewed", Visibility::VisibleOnly));
        // Well past it: dismissed, nothing reviewed.
        dragGrip(200);
        QTRY_COMPARE(sheets->count(), 0);
        QTest::qWait(50);
        for (const FakeRequest &r : world.api().requests())
            QVERIFY2(!r.path.contains(QStringLiteral("review")), qPrintable(r.path));
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    // More entries than the view holds, exam-English and course ones of two
    // error types: the rows a partition chip takes away go back to the
    // list's pool and come out again for other entries. Every row the list
    // holds draws its own entry after each chip.
    void reusedRowsDrawTheirOwnEntry()
    {
        BankWorld world;
        QJsonArray items;
        for (int i = 1; i <= 30; ++i) {
            QJsonObject e{{"id", i},
                          {"questionContent", QStringLiteral("错题 %1").arg(i)},
                          {"errorType", i % 2 == 0 ? "CONCEPT" : "CALCULATION"},
                          {"masteryLevel", i % 4},
                          {"reviewCount", i % 5}};
            if (i % 3 == 0) {
                e.insert("source", "vu 四级 · 今日任务");
            } else {
                e.insert("courseId", i);
                e.insert("courseName", QStringLiteral("课程 %1").arg(i));
            }
            items.append(e);
        }
        BookWindow book(world, items);
        ScreenWindow &w = book.w;
        QVERIFY2(w.root, qPrintable(w.warnings.join('\n')));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        WrongQuestionsScreenState *state = book.state;
        QVERIFY(state);
        QQuickItem *content = w.window.contentItem();
        QTRY_VERIFY(!state->loading() && heldRow(content, 0));
        const WrongCardListModel &model = *state->cards();
        QVERIFY(checkHeldRows(content, model) >= 4);
        if (QTest::currentTestFailed())
            return;

        // Which entry each row drew first.
        QList<std::pair<QPointer<QQuickItem>, QString>> firstDrawn;
        for (int i = 0; i < model.count(); ++i) {
            if (QQuickItem *row = heldRow(content, i))
                firstDrawn.append({row, row->objectName()});
        }

        bool reused = false;
        for (const QString &key :
             {QStringLiteral("cet"), QStringLiteral("course"), QStringLiteral("all"), QStringLiteral("cet")}) {
            QVERIFY(
                clickItem(w.window, findItem(content, QStringLiteral("wrongChip_") + key, Visibility::VisibleOnly)));
            QTRY_COMPARE(state->filter(), key);
            QTRY_VERIFY(
                model.count() > 0 && heldRow(content, 0)
                && heldRow(content, 0)->objectName()
                    == QStringLiteral("wrongRow_%1")
                           .arg(qint64(model.data(model.index(0, 0), WrongCardListModel::EntryIdRole).toDouble())));
            w.settle();
            QVERIFY(checkHeldRows(content, model) >= 4);
            if (QTest::currentTestFailed())
                return;
            for (const auto &[row, name] : std::as_const(firstDrawn)) {
                for (int i = 0; row && i < model.count(); ++i) {
                    if (heldRow(content, i) == row && row->objectName() != name)
                        reused = true;
                }
            }
        }
        // The list did take rows back from its pool for other entries: what
        // was checked above is the reuse.
        QVERIFY(reused);
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }
};

QTEST_MAIN(TestBankCenterView)
#include "tst_bank_center_view.moc"
