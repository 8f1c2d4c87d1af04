// The practice page's pager: opening a pass builds its first pages only,
// and paging through questions of two, four and five options, each page
// shown draws its own question (stem, options' letters and texts) without
// an answer, at its top, and marks the pick and the check.

#include "bank_world.h"
#include "support/list_rows.h"
#include "support/screen_window.h"
#include "widgets/question_practice.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

using namespace bm;
using namespace bm::test;

namespace {

// Four, five and two options in turn; long stems, so a page can be
// scrolled.
QList<BankQuestionModel> mixedQuestions(int count)
{
    QList<BankQuestionModel> out;
    for (int i = 0; i < count; ++i) {
        const qint64 id = 100 + i;
        QJsonObject q;
        switch (i % 3) {
        case 0:
            q = BankWorld::question(id, "SINGLE", "B",
                                    {QStringLiteral("A. 甲%1").arg(i), QStringLiteral("B. 乙%1").arg(i),
                                     QStringLiteral("C. 丙%1").arg(i), QStringLiteral("D. 丁%1").arg(i)});
            break;
        case 1:
            q = BankWorld::question(id, "MULTIPLE", "A,C",
                                    {QStringLiteral("A. 有界%1").arg(i), QStringLiteral("B. 单调%1").arg(i),
                                     QStringLiteral("C. 收敛%1").arg(i), QStringLiteral("D. 发散%1").arg(i),
                                     QStringLiteral("E. 振荡%1").arg(i)});
            break;
        default:
            q = BankWorld::question(id, "JUDGE", "正确", {QStringLiteral("正确"), QStringLiteral("错误")});
            break;
        }
        q.insert("stem", QStringLiteral("第 %1 题：").arg(i) + QStringLiteral("请结合定义判断下列说法。").repeated(40));
        out << BankQuestionModel::fromJson(q);
    }
    return out;
}

const QString kLetters = QStringLiteral("ABCDE");

// Fails the test unless `pageItem` draws question `index` of `questions`
// unanswered: its stem, one neutral tile per option with its letter and
// text, no tile for a letter beyond them, at the top of its scroll.
void checkFreshPage(QQuickItem *pageItem, int index, const BankQuestionModel &question)
{
    QVERIFY(pageItem);
    QCOMPARE(pageItem->objectName(), QStringLiteral("practicePage_%1").arg(index));
    QQuickItem *stem = findItem(pageItem, QStringLiteral("practiceStem"), Visibility::VisibleOnly);
    QVERIFY(stem);
    QCOMPARE(stem->property("text").toString(), question.stem);
    QCOMPARE(pageItem->property("checked").toBool(), false);
    for (int k = 0; k < kLetters.size(); ++k) {
        const QString name = QStringLiteral("practiceOption_%1_%2").arg(index).arg(kLetters.at(k));
        QQuickItem *tile = findItem(pageItem, name, Visibility::VisibleOnly);
        if (k >= question.options.size()) {
            QVERIFY2(!tile, qPrintable(name));
            continue;
        }
        QVERIFY2(tile, qPrintable(name));
        QCOMPARE(tile->property("mark").toString(), QStringLiteral("neutral"));
        const QString text = question.options.at(k).section(QStringLiteral(". "), -1);
        QVERIFY2(findVisible(tile, [&](QQuickItem *i) { return i->property("text").toString() == text; }),
                 qPrintable(text));
    }
    QQuickItem *scroller = findItem(pageItem, QStringLiteral("practiceScroller"));
    QVERIFY(scroller);
    QCOMPARE(scroller->property("contentY").toDouble(), 0.0);
}

// The practice page of a pass over `count` mixed questions, in a 700 × 500
// window (not yet waited for).
struct PracticeView {
    explicit PracticeView(int count)
        : questions(mixedQuestions(count))
        , practice(7, questions)
        , w(QStringLiteral("QuestionPracticeScreen.qml"),
            {{QStringLiteral("practice"), QVariant::fromValue(&practice)}}, QSize(700, 500))
    {
    }
    QQuickItem *pager() { return w.item(QStringLiteral("practicePager")); }
    // Waits until the state is on question `index` and the pager shows its
    // page; that page, or null when it never came.
    QQuickItem *waitForShownPage(int index)
    {
        QQuickItem *list = pager();
        QQuickItem *page = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            page = practice.currentIndex() == index ? listRowAt(list, index) : nullptr;
            return page && page->x() == list->property("contentX").toDouble();
        });
        return shown ? page : nullptr;
    }

    BankWorld world;
    const QList<BankQuestionModel> questions;
    QuestionPracticeState practice;
    ScreenWindow w;
};

} // namespace

class TestPracticePagesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list has no width while it is made: it must not build every
    // page (each zero wide) only to throw them away.
    void openingBuildsOnlyTheFirstPages()
    {
        PracticeView view(40);
        ScreenWindow &w = view.w;
        QVERIFY2(w.root, qPrintable(w.warnings.join('\n')));
        // Before any event is handled, so no page built has gone yet.
        QVERIFY(!w.item(QStringLiteral("practicePage_2")));
        QVERIFY(!w.item(QStringLiteral("practicePage_39")));
        w.mustLoad();
        QQuickItem *pager = view.pager();
        QTRY_VERIFY(listRowAt(pager, 0));
        QVERIFY(listRowAt(pager, 1));
        QVERIFY(!listRowAt(pager, 2));
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }

    // The pages wait for a width; once made they must stay, and a squeeze
    // to nothing and back must leave the page shown on the state's question.
    void squeezedToNothingAndBackKeepsThePage()
    {
        PracticeView view(6);
        const QList<BankQuestionModel> &questions = view.questions;
        QuestionPracticeState &practice = view.practice;
        ScreenWindow &w = view.w;
        w.mustLoad();
        QQuickItem *pager = view.pager();
        QVERIFY(pager);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(view.waitForShownPage(i), qPrintable(QString::number(i)));
            practice.selectOption(0);
            practice.confirm();
            QTRY_VERIFY(practice.isChecked());
            practice.next();
        }
        QTRY_COMPARE(practice.currentIndex(), 3);
        QTRY_COMPARE(pager->property("contentX").toDouble(), 3 * pager->width());

        w.rootItem()->setWidth(0);
        QTRY_COMPARE(pager->width(), 0.0);
        w.rootItem()->setWidth(700);
        QTRY_VERIFY(pager->width() > 0);
        QCOMPARE(pager->property("count").toInt(), questions.size());
        QQuickItem *pageItem = nullptr;
        QTRY_VERIFY((pageItem = listRowAt(pager, 3)) != nullptr);
        QTRY_COMPARE(pageItem->x(), pager->property("contentX").toDouble());
        checkFreshPage(pageItem, 3, questions.at(3));
    }

    void pagesShowTheirOwnQuestion()
    {
        PracticeView view(9);
        const QList<BankQuestionModel> &questions = view.questions;
        QuestionPracticeState &practice = view.practice;
        ScreenWindow &w = view.w;
        w.mustLoad();
        QQuickItem *pager = view.pager();
        QVERIFY(pager);

        for (int i = 0; i < questions.size(); ++i) {
            QQuickItem *pageItem = view.waitForShownPage(i);
            QVERIFY2(pageItem, qPrintable(QString::number(i)));
            checkFreshPage(pageItem, i, questions.at(i));
            if (QTest::currentTestFailed())
                return;

            // Answer with the mouse (wrong on every other page), check, and
            // leave the page scrolled to its end.
            QQuickItem *scroller = findItem(pageItem, QStringLiteral("practiceScroller"));
            const double end = scroller->property("contentHeight").toDouble() - scroller->height();
            QVERIFY(end > 0);
            const QString pick = i % 2 == 0 ? QStringLiteral("A") : QStringLiteral("B");
            QQuickItem *tile =
                findItem(pageItem, QStringLiteral("practiceOption_%1_%2").arg(i).arg(pick), Visibility::VisibleOnly);
            QVERIFY(tile);
            auto *content = scroller->property("contentItem").value<QQuickItem *>();
            scroller->setProperty("contentY", std::min(end, tile->mapToItem(content, QPointF()).y()));
            QVERIFY(clickItem(w.window, tile));
            QTRY_COMPARE(practice.answerOf(questions.at(i).id), pick);
            QVERIFY(clickItem(w.window, w.item(QStringLiteral("practiceConfirm"), Visibility::VisibleOnly)));
            QTRY_VERIFY(practice.isChecked());
            QVERIFY(tile->property("mark").toString() != QStringLiteral("neutral"));
            scroller->setProperty("contentY", end);
            if (i + 1 < questions.size())
                practice.next();
        }
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    }
};

QTEST_MAIN(TestPracticePagesView)
#include "tst_practice_pages_view.moc"
