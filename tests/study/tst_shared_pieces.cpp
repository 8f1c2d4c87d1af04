// The pieces that the study screens share: request numbering, the ordered
// selection and its batch delete, course colours, grouping, option labels,
// time texts, the poll loop and the row-by-row update of list models.

#include "models/course_color.h"
#include "support/fake_clock.h"
#include "support/wait_for.h"
#include "utils/completion.h"
#include "utils/delete_each.h"
#include "utils/option_label.h"
#include "utils/ordered_grouping.h"
#include "utils/ordered_id_set.h"
#include "utils/poll_loop.h"
#include "utils/request_counter.h"
#include "utils/row_sync.h"
#include "utils/select_mode.h"
#include "utils/time_text.h"

#include <QAbstractItemModelTester>
#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <stdexcept>

using namespace bm;
using bm::test::FakeClock;

using Verdict = PollLoop::Verdict;

namespace {

// Rows written "1a 2b 3c": an id and a text each.
struct Line {
    int id = 0;
    QChar text;
    // Compares the id and the text, so "1a" and "1b" are different rows that share an id.
    bool operator==(const Line &) const = default;
};

// Reads the last character of each word as the text and the rest as the id, so "12a" gives id 12
// and text 'a'. Skipping empty parts makes "" an empty list; otherwise it would yield one empty
// word, on which back() must not be called.
QList<Line> lines(const QString &written)
{
    QList<Line> out;
    for (const QString &word : written.split(u' ', Qt::SkipEmptyParts))
        out.append(Line{word.chopped(1).toInt(), word.back()});
    return out;
}

// A flat list model whose rows change through RowSync, so that the row signals and persistent
// indexes can be observed from outside.
class LineModel : public QAbstractListModel
{
public:
    // A valid parent has no children, as a flat list must report. The model tester checks this.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        const Line &line = rows.at(index.row());
        if (role == Qt::UserRole)
            return line.id;
        return role == Qt::DisplayRole ? QVariant(QString(line.text)) : QVariant();
    }
    // The id alone decides whether a row is the same one. A row whose id stays but whose text
    // differs is changed in place and not replaced.
    void show(const QList<Line> &next)
    {
        RowSync::apply(*this, rows, next, [](const Line &l) { return l.id; });
    }
    // The reverse of lines(), so the model's final rows can be compared with the text in the data
    // table.
    QString written() const
    {
        QStringList out;
        for (const Line &l : rows)
            out << QString::number(l.id) + l.text;
        return out.join(u' ');
    }

    QList<Line> rows;

private:
    // The begin and end functions for inserting, moving and removing rows are protected in
    // QAbstractItemModel. Friendship lets RowSync call them on this model.
    friend class bm::RowSync;
};

} // namespace

class TestSharedPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestCounterKeepsOnlyTheNewest()
    {
        RequestCounter counter;
        const quint64 first = counter.next();
        QVERIFY(counter.isLatest(first));
        const quint64 second = counter.next();
        QVERIFY(!counter.isLatest(first));
        QVERIFY(counter.isLatest(second));
        // Makes the newest number stale as well, without handing out another. An answer still on
        // its way is then ignored even though no later request was made.
        counter.invalidate();
        QVERIFY(!counter.isLatest(second));
    }

    void rowSync_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("changedRows");
        QTest::addColumn<bool>("reset");
        QTest::newRow("same") << "1a 2b 3c"
                              << "1a 2b 3c" << 0 << false;
        QTest::newRow("filtered") << "1a 2b 3c 4d 5e"
                                  << "2b 4d" << 0 << false;
        QTest::newRow("unfiltered") << "2b 4d"
                                    << "1a 2b 3c 4d 5e" << 0 << false;
        QTest::newRow("other part") << "1a 3c 5e"
                                    << "2b 4d" << 0 << false;
        // Every row moves but none changes its content, so no dataChanged is expected.
        QTest::newRow("reversed") << "1a 2b 3c 4d"
                                  << "4d 3c 2b 1a" << 0 << false;
        // Covers all the operations at once: 3 goes, 5 is new, 2 moves with its text intact, and 4
        // and 1 move with new texts. Only those last two count as changed, hence 2.
        QTest::newRow("moved, changed, new and gone") << "1a 2b 3c 4d"
                                                      << "4x 5e 2b 1y" << 2 << false;
        QTest::newRow("from none") << ""
                                   << "1a 2b" << 0 << false;
        QTest::newRow("to none") << "1a 2b"
                                 << "" << 0 << false;
        // Id 2 appears twice in the new list, so a row can no longer be matched by its id and a
        // reset is expected.
        QTest::newRow("twice the same id") << "1a 2b"
                                           << "2b 1a 2c" << 0 << true;
        // A repeated id in the old list is enough for a reset, even when the new list has none.
        QTest::newRow("from twice the same id") << "1a 1b"
                                                << "1a" << 0 << true;
    }
    // The rows end as the new list; rows that stay keep their persistent
    // indexes and report a change only when their content changed; only
    // lists with an id twice are reset.
    void rowSync()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, changedRows);
        QFETCH(bool, reset);
        LineModel model;
        // Filled directly, without signals, so it has to happen before the tester and the spies
        // are attached.
        model.rows = lines(from);
        // Checks the model's consistency on each signal, so a wrong row range or a missing begin
        // or end call fails the test even when the final rows are right.
        QAbstractItemModelTester tester(&model);
        // One persistent index per old row, taken before the update. Where each ends up shows
        // whether its row was moved, kept or removed.
        QList<QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row)
            held.append(model.index(row));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.show(lines(to));
        QCOMPARE(model.written(), to);
        QCOMPARE(resets.count(), reset ? 1 : 0);
        // A reset invalidates the persistent indexes, so the checks below hold only for updates
        // made row by row.
        if (reset)
            return;
        // Counts signals, not rows, so each changed row must report on its own. In the mixed case
        // these are rows 0 and 3 of the new list.
        QCOMPARE(changed.count(), changedRows);
        const QList<Line> before = lines(from);
        const QList<Line> after = lines(to);
        for (int i = 0; i < before.size(); ++i) {
            // Looks up by id where the old row should be now. From "1a 2b 3c 4d 5e" to "2b 4d",
            // held[1] must point to row 0 and held[3] to row 1, while the other three must be
            // invalid.
            const auto stays =
                std::find_if(after.begin(), after.end(), [&](const Line &l) { return l.id == before[i].id; });
            QCOMPARE(held[i].isValid(), stays != after.end());
            if (stays != after.end())
                QCOMPARE(held[i].row(), int(stays - after.begin()));
        }
    }

    void orderedIdSet_data()
    {
        QTest::addColumn<QList<qint64>>("toggles");
        QTest::addColumn<QList<qint64>>("selectAllOver"); // empty: no select-all
        QTest::addColumn<QList<qint64>>("expected");

        QTest::newRow("toggles keep pick order") << QList<qint64>{3, 1, 2} << QList<qint64>{} << QList<qint64>{3, 1, 2};
        // Toggling 3, 1, 3 takes the first pick out again and leaves only 1.
        QTest::newRow("a second toggle removes") << QList<qint64>{3, 1, 3} << QList<qint64>{} << QList<qint64>{1};
        // The picks 4 and 2 stay in front, then the missing ids 1, 3 and 5 follow in the list's
        // order.
        QTest::newRow("select-all keeps earlier picks first")
            << QList<qint64>{4, 2} << QList<qint64>{1, 2, 3, 4, 5} << QList<qint64>{4, 2, 1, 3, 5};
        // Whether everything is picked does not depend on the order: 5 to 1 covers the list 1 to
        // 5, so select-all clears.
        QTest::newRow("select-all with everything picked clears")
            << QList<qint64>{5, 4, 3, 2, 1} << QList<qint64>{1, 2, 3, 4, 5} << QList<qint64>{};
        QTest::newRow("select-all from nothing") << QList<qint64>{} << QList<qint64>{7, 8} << QList<qint64>{7, 8};
    }
    void orderedIdSet()
    {
        QFETCH(QList<qint64>, toggles);
        QFETCH(QList<qint64>, selectAllOver);
        QFETCH(QList<qint64>, expected);
        OrderedIdSet set;
        for (qint64 id : toggles)
            set.toggle(id);
        if (!selectAllOver.isEmpty())
            set.toggleAll(selectAllOver);
        QCOMPARE(set.ids(), expected);
        for (qint64 id : expected)
            QVERIFY(set.contains(id));
        // The size is compared as well as the ids, so that the count cannot drift from the order
        // list after removals or a clear.
        QCOMPARE(set.size(), expected.size());
    }

    // A selection that was cleared equals one that never held anything
    // (no null pointer reaches memcmp on the way).
    void orderedIdSetEmptiesCompareEqual()
    {
        OrderedIdSet never;
        OrderedIdSet cleared;
        cleared.insert(4);
        cleared.clear();
        QVERIFY(never == cleared);
        QVERIFY(cleared == never);
        // A refilled set must differ from the empty one again, which shows that equality looks at
        // the content and not only at how the set was emptied.
        cleared.insert(4);
        QVERIFY(!(never == cleared));
    }

    // The select mode: each step is "+id" (toggle), "all" (toggleAll over
    // the listed ids), "only" (selectAllOrNone over them), "keep" (only the
    // listed ids stay), "on"/"off" (the mode).
    void selectMode_data()
    {
        QTest::addColumn<QList<qint64>>("listed");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("allListed");

        const QList<qint64> five{1, 2, 3, 4, 5};
        // The picks grow to 3, 1, 4, and the second pick of 1 removes it from the middle without
        // disturbing the order of 3 and 4.
        QTest::newRow("picks in order, a second pick removes")
            << five << QStringList{"on", "+3", "+1", "+4", "+1"} << QList<qint64>{3, 4} << true << false;
        QTest::newRow("toggle-all keeps earlier picks first")
            << five << QStringList{"on", "+4", "+2", "all"} << QList<qint64>{4, 2, 1, 3, 5} << true << true;
        // The first "all" picks the five ids and the second finds them all picked and clears. The
        // mode itself stays on.
        QTest::newRow("toggle-all over a full selection clears")
            << five << QStringList{"on", "all", "all"} << QList<qint64>{} << true << false;
        // Unlike "all", "only" replaces the selection with the list itself, so the earlier picks 4
        // and 2 lose their place in front.
        QTest::newRow("all-or-none takes the list's order")
            << five << QStringList{"on", "+4", "+2", "only"} << QList<qint64>{1, 2, 3, 4, 5} << true << true;
        // Two picks against a list of two count as everything, although 8 and 9 are not in it. The
        // step therefore clears instead of selecting 1 and 2.
        QTest::newRow("all-or-none counts, so stale picks clear it")
            << QList<qint64>{1, 2} << QStringList{"on", "+8", "+9", "only"} << QList<qint64>{} << true << false;
        // From the picks 5, 3, 2 only 3 is dropped. The rest keep their pick order, not the list's
        // order 2, 5, and two picks out of two listed count as all.
        QTest::newRow("picks that left the list go")
            << QList<qint64>{2, 5} << QStringList{"on", "+5", "+3", "+2", "keep"} << QList<qint64>{5, 2} << true
            << true;
        QTest::newRow("leaving the mode drops the selection")
            << five << QStringList{"on", "+1", "off"} << QList<qint64>{} << false << false;
        // Setting the mode on while it is already on still clears the picks, so setActive(true) is
        // not a call without effect.
        QTest::newRow("entering again starts empty")
            << five << QStringList{"on", "+1", "on"} << QList<qint64>{} << true << false;
    }
    // Plays the steps of a row in order on one SelectMode, then checks the final selection
    // together with the values derived from it.
    void selectMode()
    {
        QFETCH(QList<qint64>, listed);
        QFETCH(QStringList, steps);
        QFETCH(QList<qint64>, expected);
        QFETCH(bool, active);
        QFETCH(bool, allListed);
        SelectMode mode;
        QSignalSpy changed(&mode, &SelectMode::selectionChanged);
        for (const QString &step : steps) {
            // Taken before each step, so that the signals are counted per step and not only in
            // total.
            const qsizetype before = changed.count();
            if (step == u"on" || step == u"off")
                mode.setActive(step == u"on");
            else if (step == u"all")
                mode.toggleAll(listed);
            else if (step == u"only")
                mode.selectAllOrNone(listed);
            else if (step == u"keep")
                mode.keepOnly(listed);
            else
                mode.toggle(step.mid(1).toLongLong());
            // Each of these steps must announce the selection exactly once, even "on" over an
            // empty selection or an "all" that adds several ids. "keep" is left out, so this test
            // fixes no signal count for it.
            if (step != u"keep")
                QCOMPARE(changed.count(), before + 1);
        }
        QCOMPARE(mode.selection().ids(), expected);
        QCOMPARE(mode.count(), expected.size());
        QCOMPARE(mode.active(), active);
        // allOf() takes a number and not the ids, so the answer rests on comparing counts.
        QCOMPARE(mode.allOf(listed.size()), allListed);
        // With no delete running, canDelete() depends on the selection alone. The next test covers
        // it during a delete.
        QCOMPARE(mode.canDelete(), !expected.isEmpty());
    }

    // The batch delete runs over the picks in order, counts what went and
    // leaves the mode; a second one while it runs is refused.
    void selectModeDeletesTheSelection()
    {
        SelectMode mode;
        mode.setActive(true);
        for (qint64 id : {4, 2, 9})
            mode.toggle(id);
        // Both spies are made after the mode was switched on, so the counts further down cover
        // only what the delete itself causes.
        QSignalSpy deletingChanged(&mode, &SelectMode::deletingChanged);
        QSignalSpy activeChanged(&mode, &SelectMode::activeChanged);
        QList<qint64> asked;
        // Holds the first request open so that the state during a delete can be examined. One
        // complete() serves all three steps: the later ones wait on a gate that is already open.
        auto gate = std::make_shared<Completion>();
        auto deleting = mode.deleteSelected([&asked, gate](qint64 id) -> QCoro::Task<bool> {
            asked << id;
            co_await *gate;
            // A throw stands for a failed request. It must count as a failure without ending the
            // batch, so 9 is still asked after it.
            if (id == 2)
                throw std::runtime_error("refused");
            co_return true;
        });
        QVERIFY(mode.deleting());
        QVERIFY(!mode.canDelete());
        // The refused call returns an empty optional at once, not an outcome with zero deletions.
        // The gate is still closed here, so the first batch is certainly running.
        QVERIFY(!bm::test::waitFor(mode.deleteSelected([](qint64) -> QCoro::Task<bool> { co_return true; })));
        gate->complete();
        const std::optional<SelectMode::Outcome> done = bm::test::waitFor(std::move(deleting));
        QVERIFY(done);
        QCOMPARE(done->asked, 3);
        // 4 and 9 returned true and 2 threw, which gives 3 asked, 2 deleted and 1 failed.
        QCOMPARE(done->deleted, 2);
        QCOMPARE(done->failed(), 1);
        QCOMPARE(asked, (QList<qint64>{4, 2, 9}));
        // One signal for the start and one for the end, however many ids are deleted.
        QCOMPARE(deletingChanged.count(), 2);
        // The mode is left once at the end, even though one of the deletions failed.
        QCOMPARE(activeChanged.count(), 1);
        QVERIFY(!mode.active());
        QVERIFY(!mode.deleting());
        QVERIFY(mode.selection().isEmpty());
        // Nothing picked: nothing to delete.
        QVERIFY(!bm::test::waitFor(mode.deleteSelected([](qint64) -> QCoro::Task<bool> { co_return true; })));
    }

    // Once the select mode is gone (its screen closed) nothing more is asked.
    void selectModeDeleteStopsWhenItGoes()
    {
        auto mode = std::make_unique<SelectMode>();
        mode->setActive(true);
        mode->toggleAll({1, 2, 3});
        QList<qint64> asked;
        auto deleting = mode->deleteSelected([&](qint64 id) -> QCoro::Task<bool> {
            asked << id;
            // Destroys the mode from inside its own second request, the harshest moment: the batch
            // has to notice this when the request returns, before it touches the mode again.
            if (id == 2)
                mode.reset();
            co_return true;
        });
        // The result is empty although 1 and 2 both answered true, because there is no mode left
        // to report to. Id 3 is never asked.
        QVERIFY(!bm::test::waitFor(std::move(deleting)));
        QCOMPARE(asked, (QList<qint64>{1, 2}));
    }

    // One request after the other: a throw or a "not deleted" is skipped
    // and the rest go on.
    void deleteEachCountsWhatWasDeleted()
    {
        QObject owner;
        QList<qint64> asked;
        // Each id has its own role: 4 and 7 are deleted, 2 throws and 9 answers false. The false
        // in the middle shows that a refusal does not stop the ids after it.
        auto deleting = deleteEach(&owner, {4, 2, 9, 7}, [&asked](qint64 id) -> QCoro::Task<bool> {
            asked << id;
            if (id == 2)
                throw std::runtime_error("refused");
            co_return id != 9;
        });
        // Counts only the answers that were true, here those for 4 and 7.
        QCOMPARE(bm::test::waitFor(std::move(deleting)), std::optional<int>(2));
        QCOMPARE(asked, (QList<qint64>{4, 2, 9, 7}));
    }

    // Once the owner is gone nothing more is asked and there is no count.
    void deleteEachStopsWhenTheOwnerGoes()
    {
        auto owner = std::make_unique<QObject>();
        QList<qint64> asked;
        auto deleting = deleteEach(owner.get(), {1, 2, 3}, [&](qint64 id) -> QCoro::Task<bool> {
            asked << id;
            if (id == 2)
                owner.reset();
            co_return true;
        });
        // An empty optional and not a count of 1 or 2, so a caller can tell a vanished owner from
        // a batch in which nothing was deleted.
        QCOMPARE(bm::test::waitFor(std::move(deleting)), std::optional<int>());
        QCOMPARE(asked, (QList<qint64>{1, 2}));
    }

    // Any accepted answer means deleted; a failed request throws on.
    void deletedOnAnswerTakesAnyAnswer()
    {
        // Captures nothing on purpose worth keeping: a coroutine lambda reads its captures from
        // the closure, while its parameter is copied into the frame and stays valid until the task
        // ends.
        const auto answer = [](bool accepted) -> QCoro::Task<QString> {
            if (!accepted)
                throw std::runtime_error("refused");
            co_return QStringLiteral("{}");
        };
        // The answer's text is not looked at; an empty JSON object is enough for true.
        QVERIFY(bm::test::waitFor(deletedOnAnswer(answer(true))));
        // The exception must pass through both the wrapper and waitFor(). Turning it into false
        // would hide the reason from the caller.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bm::test::waitFor(deletedOnAnswer(answer(false))));
    }

    // Text must be "#" and six hexadecimal digits, and gets full opacity. Numbers are taken as
    // ARGB. Whatever fits neither form falls back to the default 0xFF4F46E5.
    void courseColor_data()
    {
        QTest::addColumn<QJsonValue>("color");
        QTest::addColumn<quint32>("argb");

        QTest::newRow("text") << QJsonValue(QStringLiteral("#EC4899")) << 0xFFEC4899u;
        QTest::newRow("lower-case text") << QJsonValue(QStringLiteral("#10b981")) << 0xFF10B981u;
        QTest::newRow("the default text") << QJsonValue(QStringLiteral("#4F46E5")) << 0xFF4F46E5u;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 0xFF4F46E5u;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0xFF4F46E5u;
        // JSON numbers are doubles, and this value is beyond the range of a signed 32-bit int.
        // Reading it as an int would lose the colour.
        QTest::newRow("integer unchanged") << QJsonValue(double(0xFF10B981u)) << 0xFF10B981u;
        // An integer brings its own alpha, so 0x80 stays and is not raised to 0xFF as it is for
        // text.
        QTest::newRow("integer with alpha") << QJsonValue(double(0x8010B981u)) << 0x8010B981u;
        // 0x1FF10B981 needs 33 bits; dropping the top one leaves 0xFF10B981.
        QTest::newRow("integer: low 32 bits") << QJsonValue(double(0x1FF10B981ll)) << 0xFF10B981u;
        // A number with a fraction is not rounded or cut to an integer but gives the default.
        QTest::newRow("fraction") << QJsonValue(1.5) << 0xFF4F46E5u;
        QTest::newRow("no hash") << QJsonValue(QStringLiteral("4F46E5")) << 0xFF4F46E5u;
        QTest::newRow("not hexadecimal") << QJsonValue(QStringLiteral("#GGGGGG")) << 0xFF4F46E5u;
        QTest::newRow("eight digits") << QJsonValue(QStringLiteral("#FF4F46E5")) << 0xFF4F46E5u;
        QTest::newRow("a name") << QJsonValue(QStringLiteral("red")) << 0xFF4F46E5u;
        QTest::newRow("bool") << QJsonValue(true) << 0xFF4F46E5u;
    }
    void courseColor()
    {
        QFETCH(QJsonValue, color);
        QFETCH(quint32, argb);
        QCOMPARE(CourseColor::argb(color), argb);
        // rgba() returns the alpha too, so this also shows that a translucent integer such as
        // 0x8010B981 survives the conversion to QColor.
        QCOMPARE(CourseColor::color(color).rgba(), argb);
    }

    // The text leaves out the alpha and is padded to six upper-case digits. 0xFF0000FF becomes
    // "#0000FF" and not "#FF", which could not be read back.
    void courseColorText()
    {
        QCOMPARE(CourseColor::toText(0xFF10B981u), QStringLiteral("#10B981"));
        QCOMPARE(CourseColor::toText(0xFF0000FFu), QStringLiteral("#0000FF"));
    }

    void orderedGrouping()
    {
        struct Point {
            QString course;
            int n;
        };
        // The second A stands after B, so grouping only neighbouring items would give four groups
        // instead of three.
        const QList<Point> points{{QStringLiteral("A"), 1},
                                  {QStringLiteral("B"), 2},
                                  {QStringLiteral("A"), 3},
                                  {QString(), 4}};
        // The bm:: is needed: inside this class the plain name finds the test slot itself and
        // hides the function.
        const auto groups = bm::orderedGrouping(points, [](const Point &p) { return p.course; });
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).key, QStringLiteral("A"));
        // Group A holds n = 1 and n = 3 in their original order, and it stays first because its
        // first item came first.
        QCOMPARE(groups.at(0).items.size(), 2);
        QCOMPARE(groups.at(0).items.at(1).n, 3);
        QCOMPARE(groups.at(1).key, QStringLiteral("B"));
        // Items with an empty key are not dropped; they form a group of their own, in its place by
        // first appearance.
        QCOMPARE(groups.at(2).key, QString());
        QCOMPARE(bm::orderedGrouping(QList<Point>{}, [](const Point &p) { return p.course; }).size(), 0);
    }

    // A label is a capital letter up to lastLetter, followed at once by a mark, at the very start
    // of the text. The mark and the blanks after it go with the letter.
    void optionLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("lastLetter");
        QTest::addColumn<QString>("stripped");

        QTest::newRow("A dot") << QStringLiteral("A. 函数") << QChar('D') << QStringLiteral("函数");
        QTest::newRow("B ideographic comma") << QStringLiteral("B、 极限") << QChar('D') << QStringLiteral("极限");
        QTest::newRow("C full-width stop") << QStringLiteral("C．导数") << QChar('D') << QStringLiteral("导数");
        // This row and the next differ only in lastLetter: "E. " is part of the text when the
        // options end at D and a label when they end at E.
        QTest::newRow("E kept within A-D") << QStringLiteral("E. 积分") << QChar('D') << QStringLiteral("E. 积分");
        QTest::newRow("E stripped within A-E") << QStringLiteral("E. 积分") << QChar('E') << QStringLiteral("积分");
        QTest::newRow("lower case kept") << QStringLiteral("a. 函数") << QChar('D') << QStringLiteral("a. 函数");
        // Begins with a letter in the range, but no mark follows it, so the word must stay whole.
        QTest::newRow("no mark kept") << QStringLiteral("Apple") << QChar('D') << QStringLiteral("Apple");
        QTest::newRow("only the label") << QStringLiteral("A.  ") << QChar('D') << QString();
        // The leading blank is neither trimmed nor skipped, so the label is not at the start and
        // the text comes back unchanged.
        QTest::newRow("not at the start") << QStringLiteral(" A. x") << QChar('D') << QStringLiteral(" A. x");
        QTest::newRow("empty") << QString() << QChar('D') << QString();
    }
    void optionLabel()
    {
        QFETCH(QString, text);
        QFETCH(QChar, lastLetter);
        QFETCH(QString, stripped);
        QCOMPARE(OptionLabel::strip(text, lastLetter), stripped);
    }

    // The index counts from 0, so 4 is the fifth option, E.
    void optionLetters()
    {
        QCOMPARE(OptionLabel::letter(0), QStringLiteral("A"));
        QCOMPARE(OptionLabel::letter(4), QStringLiteral("E"));
    }

    // Hour and minute are read separately, each with its own fallback: 8 for the hour and 0 for
    // the minute. One bad part does not discard the other.
    void timeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");

        QTest::newRow("hour only") << QStringLiteral("7") << 7 << 0;
        QTest::newRow("minutes unreadable") << QStringLiteral("10:ab") << 10 << 0;
        QTest::newRow("nothing readable") << QStringLiteral("abc") << 8 << 0;
        QTest::newRow("empty") << QString() << 8 << 0;
        QTest::newRow("a full time") << QStringLiteral("07:05") << 7 << 5;
        QTest::newRow("no leading zero") << QStringLiteral("8:00") << 8 << 0;
        // Only the hour is replaced: 25 becomes 8 while the 30 minutes stay, giving 8:30.
        QTest::newRow("hour out of range") << QStringLiteral("25:30") << 8 << 30;
        QTest::newRow("minute out of range") << QStringLiteral("09:75") << 9 << 0;
        QTest::newRow("negative") << QStringLiteral("-1:-5") << 8 << 0;
        // Blanks around each part are ignored, also those next to the colon.
        QTest::newRow("blanks") << QStringLiteral(" 9 : 15 ") << 9 << 15;
    }
    void timeText()
    {
        QFETCH(QString, text);
        QFETCH(int, hour);
        QFETCH(int, minute);
        const TimeText read = TimeText::read(text);
        QCOMPARE(read.hour, hour);
        QCOMPARE(read.minute, minute);
    }

    // Both parts are padded to two digits, so 7 and 5 become "07:05".
    void timeTextFormat()
    {
        QCOMPARE(TimeText::format(7, 5), QStringLiteral("07:05"));
        QCOMPARE(TimeText::format(23, 59), QStringLiteral("23:59"));
    }

    // A poll with a limit where only some answers count.
    void pollCountsOnlyWhatTheCallerCounts()
    {
        FakeClock clock;
        PollLoop poll;
        // The last Count must stay unused, since the limit is reached at the fifth answer. It
        // would show up if the poll ran on.
        QList<Verdict> answers{Verdict::Continue, Verdict::Count, Verdict::Continue,
                               Verdict::Count,    Verdict::Count, Verdict::Count};
        int asked = 0;
        int limitSignals = 0;
        connect(&poll, &PollLoop::limitReached, this, [&] { ++limitSignals; });
        // An interval of 2000 ms and a limit of 3. Past the end of the list the fallback is also
        // Count, so a poll that fails to stop would show in asked.
        poll.start(2000, 3, [&]() -> QCoro::Task<Verdict> { co_return answers.value(asked++, Verdict::Count); });
        // The first step comes after one full interval and not at the start, so nothing has been
        // asked at 1999 ms.
        clock.advance(1999);
        QCOMPARE(asked, 0);
        clock.advance(1);
        QCOMPARE(asked, 1);
        // Leaves time for ten more steps, of which only four may run.
        clock.advance(2000 * 10);
        // Continue, Count, Continue, Count, Count: the third count ends it.
        QCOMPARE(asked, 5);
        QCOMPARE(poll.counted(), 3);
        QCOMPARE(limitSignals, 1);
        QVERIFY(!poll.isRunning());
    }

    void pollStopsOnStopAndCountsFailures()
    {
        FakeClock clock;
        PollLoop poll;
        int asked = 0;
        int finished = 0;
        connect(&poll, &PollLoop::finished, this, [&] { ++finished; });
        // A limit of 0 does not end the poll: it goes on to a third and fourth step after two
        // counted failures. Steps 1 and 2 throw, 3 continues and 4 stops.
        poll.start(5000, 0, [&]() -> QCoro::Task<Verdict> {
            ++asked;
            if (asked < 3)
                throw std::runtime_error("no answer");
            co_return asked == 4 ? Verdict::Stop : Verdict::Continue;
        });
        // Time for twenty steps, so that stopping at four is the verdict's doing and not the
        // clock's.
        clock.advance(5000 * 20);
        QCOMPARE(asked, 4);
        QCOMPARE(poll.counted(), 2); // the two failures
        QCOMPARE(finished, 1);
        // Stopping has to release the timer too, not merely ignore its ticks.
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    // Ticks come at a fixed rate even while an answer is outstanding; a
    // restart drops the verdicts of the steps still in flight.
    void pollOverlapsAndRestartDropsOldAnswers()
    {
        FakeClock clock;
        PollLoop poll;
        QList<std::shared_ptr<Completion>> pending;
        poll.start(1000, 0, [&]() -> QCoro::Task<Verdict> {
            // Each step gets its own completion, and the frame shares its ownership, so three
            // steps can wait side by side and be answered separately.
            auto done = std::make_shared<Completion>();
            pending.append(done);
            co_await *done;
            co_return Verdict::Stop;
        });
        clock.advance(3000);
        // Ticks at 1000, 2000 and 3000 ms each started a step, although none had been answered.
        QCOMPARE(pending.size(), 3);
        poll.start(1000, 0, [&]() -> QCoro::Task<Verdict> { co_return Verdict::Continue; });
        // The old steps now answer Stop. If one of these verdicts reached the restarted poll, it
        // would end it.
        for (const auto &done : pending)
            done->complete();
        FakeClock::settle();
        QVERIFY(poll.isRunning()); // the old Stop answers were dropped
        clock.advance(2000);
        // ticks() starts again from zero on a restart: two since then, not five.
        QCOMPARE(poll.ticks(), 2);
    }

    void pollOneAtATimeWaitsForTheAnswer()
    {
        FakeClock clock;
        PollLoop poll;
        std::shared_ptr<Completion> pending;
        int asked = 0;
        poll.start(
            1000, 0,
            [&]() -> QCoro::Task<Verdict> {
                ++asked;
                pending = std::make_shared<Completion>();
                // The frame keeps its own pointer because the next step puts a new completion into
                // pending. Waiting through the shared variable would leave this one without an
                // owner.
                auto mine = pending;
                co_await *mine;
                co_return Verdict::Continue;
            },
            PollLoop::Pace::OneAtATime);
        // Five intervals pass but only one step is asked, since the first is still waiting for its
        // answer.
        clock.advance(5000);
        QCOMPARE(asked, 1);
        pending->complete();
        FakeClock::settle();
        // The interval is measured from the answer and not from the missed ticks. 999 ms later
        // nothing has been asked, and one more millisecond starts the second step.
        clock.advance(999);
        QCOMPARE(asked, 1);
        clock.advance(1);
        QCOMPARE(asked, 2);
        poll.stop();
        // The second step still waits: answer it so its frame ends with the test.
        pending->complete();
        FakeClock::settle();
    }

    void pollDiesWithItsOwner()
    {
        FakeClock clock;
        auto *owner = new QObject;
        auto *poll = new PollLoop(owner);
        auto pending = std::make_shared<Completion>();
        poll->start(1000, 0, [pending]() -> QCoro::Task<Verdict> {
            co_await *pending;
            co_return Verdict::Stop;
        });
        // Starts exactly one step, which is still waiting when its poll is destroyed.
        clock.advance(1000);
        // Deletes the poll as well, since it is a child of the owner. The completion survives
        // because the test holds a share of it.
        delete owner;
        pending->complete();
        FakeClock::settle(); // the late answer touches nothing (ASan watches)
        // The timer has to go with the poll, or it would later fire for an object that no longer
        // exists.
        QCOMPARE(clock.activeTimerCount(), 0);
    }
};

// Runs with a QCoreApplication only. QColor is a plain value type and needs no GUI application.
QTEST_GUILESS_MAIN(TestSharedPieces)
#include "tst_shared_pieces.moc"
