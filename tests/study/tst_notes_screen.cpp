// The notes list's state against a fake server: the first page and its
// query, the pinned part, search, the empty views, overlapping loads where
// the last answer wins, the course filter, pins, the swipe delete after the
// flight, and the select mode with batch delete and its "提示".

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/knowledge/note_cards.h"
#include "screens/knowledge/notes_screen_state.h"
#include "study_world.h"
#include "support/wait_for.h"
#include "widgets/flying_card.h"
#include "widgets/ios_helpers.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// The pin is a QJsonValue and not a bool, so a test can send "true" or 1 and see what the list
// makes of it. The day is id % 9 + 1, which keeps it to one digit after the fixed "0": id 3 gives
// 2026-03-04, and id 9 wraps to 2026-03-01.
QJsonObject note(qint64 id, const QString &title, const QJsonValue &pinned = false, const QString &content = {})
{
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"content", content},
                       {"isPinned", pinned},
                       {"createdAt", "2026-03-0" + QString::number(id % 9 + 1) + "T08:00:00"}};
}

// The total follows the size of the list. Tests register another reply for the same path in
// mid-test and count on the newest one being served.
void serveNotes(StudyWorld &world, const QJsonArray &notes)
{
    world.api().replyEnvelope("GET", QStringLiteral("/api/notes"),
                              QJsonObject{{"items", notes}, {"total", notes.size()}});
}

// Gives one text per row in view order, with the section cut to its first character: a row of "置顶"
// titled b reads "置:b". One comparison thus checks order, section and title together.
QStringList titles(NotesScreenState &state)
{
    QStringList out;
    NoteCardListModel *m = state.notes();
    for (int i = 0; i < m->count(); ++i)
        out << m->data(m->index(i), NoteCardListModel::SectionRole).toString().left(1) + ":"
                + m->data(m->index(i), NoteCardListModel::TitleRole).toString();
    return out;
}

QStringList toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? QStringLiteral(" !") : QString());
    return out;
}

// Keeps the order in which the requests were recorded; the batch delete test compares it with the
// order of selection.
QStringList deletes(StudyWorld &world)
{
    QStringList out;
    const auto requests = world.api().requests();
    for (const FakeRequest &r : requests) {
        if (r.method == "DELETE")
            out << r.path;
    }
    return out;
}

// Text that is not valid JSON parses to an empty object without failing here, so a typo in a
// literal shows up as a note without fields and not as an error.
QList<NoteRecord> records(const QList<QByteArray> &jsons)
{
    QList<NoteRecord> out;
    for (const QByteArray &j : jsons)
        out << NoteRecord::fromJson(QJsonDocument::fromJson(j).object());
    return out;
}

} // namespace

// Tests that load notes build the StudyWorld first, register the replies and then make the state.
// The first load must find its reply, and locals die in reverse order, so the state is gone before
// the world it talks to.
class TestNotesScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPagePinnedFirst()
    {
        StudyWorld world;
        // Notes 3 and 4 carry look-alikes of true, the string "true" and the number 1. Notes 2 and
        // 5 carry the real one and lie apart, so bringing them to the front changes the order.
        serveNotes(world,
                   {note(1, "a"), note(2, "b", true), note(3, "c", "true"), note(4, "d", 1), note(5, "e", true)});
        NotesScreenState state;
        QVERIFY(state.loading());
        bm::test::waitFor(state.loadNotes());
        QVERIFY(!state.loading());
        QCOMPARE(world.api().last().target, QByteArray("/api/notes?page=1&size=20"));
        // Only the boolean true pins; both parts keep the server's order.
        QCOMPARE(titles(state), (QStringList{"置:b", "置:e", "全:a", "全:c", "全:d"}));
        QCOMPARE(state.notes()->pinnedCount(), 2);
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("empty keeps all") << "" << QStringList{"ABC", "x y", "", "无"};
        QTest::newRow("case counts") << "abc" << QStringList{};
        QTest::newRow("upper case") << "ABC" << QStringList{"ABC"};
        // The search is not trimmed: one blank is a text to look for, and of the four notes just
        // "x y" has one. A trimmed blank would be an empty search and keep all four.
        QTest::newRow("one blank") << " " << QStringList{"x y"};
        // Note 3 has an empty title and is found through its content, so the expected list holds
        // one empty string, unlike the empty list of a search without a match.
        QTest::newRow("content") << "正文" << QStringList{""};
        QTest::newRow("the placeholder title is not searched") << "无标题" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, search);
        const QList<NoteRecord> notes =
            records({R"({"id":1,"title":"ABC"})", R"({"id":2,"title":"x y"})",
                     R"({"id":3,"title":"","content":"正文"})", R"({"id":4,"title":"无","content":null})"});
        QStringList out;
        for (int i : NoteCardListModel::visibleOrder(notes, search))
            out << notes.at(i).title.value_or(QStringLiteral("<none>"));
        QTEST(out, "visible");
    }

    // Typing or deleting a search character moves the list by removing and
    // inserting rows: the rows that stay keep their place in the view (no
    // reset, which would rebuild every card in sight), and each row's
    // section follows. Typing on narrows the notes shown; deleting, or a
    // text that does not hold the last one, looks at every note again.
    void searchChangesKeepTheRowsThatStay()
    {
        QList<NoteRecord> notes;
        // Title i becomes id i + 1, pinned when i % 3 is 0: ids 1, 4, 7 and 10. Id 7 is titled "c"
        // but has "ab" as its content, so it matches "ab" on the content alone. "abc" comes twice,
        // pinned as id 1 and unpinned as id 12.
        const QStringList titles{"abc", "ab", "a", "b", "abcd", "xab", "c", "ab", "abd", "ba", "a", "abc"};
        for (int i = 0; i < titles.size(); ++i) {
            notes << NoteRecord::fromJson(QJsonObject{{"id", i + 1},
                                                      {"title", titles.at(i)},
                                                      {"content", i == 6 ? "ab" : ""},
                                                      {"isPinned", i % 3 == 0}});
        }
        NoteCardListModel model;
        // In this mode the tester reports a break of the item model rules, such as a wrong row
        // range in a signal, as a failure of the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Filled before the spies exist, so the signals of the first fill stay out of their
        // counts.
        model.setNotes(notes);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // The row of "abc" (not pinned), whose card the view holds, stays
        // while it matches.
        model.cardMade(12);
        // A persistent index follows its row through inserts and removals and turns invalid once
        // the row is removed or the model is reset. Its validity shows that the same row stayed,
        // which finding the id again would not.
        const QPersistentModelIndex abc = model.index(int(model.visibleIds().indexOf(12)));
        // The steps mix the cases: "a" to "abcd" narrows, "abcd" back to "ab" widens, and "ab" to
        // "b" or "xab" to "abd" goes to a text that does not hold the last one. The empty texts
        // bring all twelve notes back.
        const QStringList searches{"a", "ab", "abc", "abcd", "abc", "ab", "b", "", "xab", "abd", ""};
        for (int step = 0; step < searches.size(); ++step) {
            const QString &search = searches.at(step);
            model.setSearch(search);
            // The expected ids are worked out from all notes at each step, while the model changes
            // the rows it already has, so an error that creeps in at one step shows as a
            // difference.
            QList<qint64> expected;
            for (int i : NoteCardListModel::visibleOrder(notes, search))
                expected << notes.at(i).id;
            QCOMPARE(model.visibleIds(), expected);
            int pinned = 0;
            for (int row = 0; row < model.count(); ++row) {
                const QModelIndex at = model.index(row);
                QCOMPARE(at.data(NoteCardListModel::NoteIdRole).toLongLong(), expected.at(row));
                const bool isPinned = at.data(NoteCardListModel::PinnedRole).toBool();
                pinned += isPinned ? 1 : 0;
                QCOMPARE(at.data(NoteCardListModel::SectionRole).toString(),
                         isPinned ? QStringLiteral("置顶") : QStringLiteral("全部笔记"));
            }
            QCOMPARE(model.pinnedCount(), pinned);
            // "a", "ab" and "abc" all match note 12. "abcd" at step 3 takes its row away, and the
            // index stays invalid even when "abc" brings the note back as a new row.
            if (step < 3) {
                QVERIFY(abc.isValid());
                QCOMPARE(abc.data(NoteCardListModel::NoteIdRole).toLongLong(), qlonglong(12));
            }
        }
        QCOMPARE(resets.count(), 0);
        // The ids could be right without a single row signal; these two checks show that the
        // changes were announced as removals and inserts.
        QVERIFY(removed.count() > 0);
        QVERIFY(inserted.count() > 0);
    }

    // Rows gone or come in many scattered runs still move as rows, and
    // without a reset: the rows of the cards the view holds stay one by one,
    // the others go and come in one run between two such rows.
    void scatteredChangesKeepTheRows()
    {
        QList<NoteRecord> notes;
        constexpr int kNotes = 200;
        // "even" goes to the odd ids, and id 1 and each seventh after it (8, 15 and on) are
        // pinned. Matching notes alternate with the others, so a search leaves gaps all over the
        // list.
        for (int i = 0; i < kNotes; ++i) {
            notes << NoteRecord::fromJson(
                QJsonObject{{"id", i + 1}, {"title", i % 2 == 0 ? "even" : "odd"}, {"isPinned", i % 7 == 0}});
        }
        NoteCardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setNotes(notes);
        // The view holds the cards of notes 1, 3 and 5 ("even", not all
        // pinned) and of 2 ("odd").
        for (qint64 id : {1, 2, 3, 5})
            model.cardMade(id);
        // Must run while the note is visible: for a hidden one indexOf gives -1, and the index
        // would be invalid from the start.
        const auto rowOf = [&model](qint64 id) {
            return QPersistentModelIndex(model.index(int(model.visibleIds().indexOf(id))));
        };
        const QPersistentModelIndex one = rowOf(1);
        const QPersistentModelIndex five = rowOf(5);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy counts(&model, &NoteCardListModel::countChanged);
        // "e", "ev" and "ve" match the same 100 "even" notes, the empty text all 200. The list
        // goes 200, 100, 100, 200, 100: three changes of size, which the countChanged total below
        // rests on.
        for (const QString &search : {QStringLiteral("e"), QStringLiteral("ev"), QString(), QStringLiteral("ve")}) {
            // Cleared so that the limit below counts the runs of one search. Four held cards split
            // the list into at most five stretches, hence the 5.
            removed.clear();
            inserted.clear();
            model.setSearch(search);
            QList<qint64> expected;
            for (int i : NoteCardListModel::visibleOrder(notes, search))
                expected << notes.at(i).id;
            QCOMPARE(model.visibleIds(), expected);
            // At most a run on each side of each kept card, not one per note.
            QVERIFY2(removed.count() <= 5 && inserted.count() <= 5,
                     qPrintable(QStringLiteral("%1 removed, %2 inserted").arg(removed.count()).arg(inserted.count())));
            QVERIFY(one.isValid() && five.isValid());
            QCOMPARE(one.data(NoteCardListModel::NoteIdRole).toLongLong(), qlonglong(1));
            QCOMPARE(five.data(NoteCardListModel::NoteIdRole).toLongLong(), qlonglong(5));
        }
        QCOMPARE(model.count(), kNotes / 2);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(counts.count(), 3); // "ev" shows as many as "e"

        // A card let go of is no longer kept: its row goes with the others.
        model.cardGone(5);
        // "odd" matches none of the rows that "ve" left: those 100 go and the other 100 come. Note
        // 5 is an "even" one, so its index ends here. Clearing the search then shows all 200
        // again, still without a reset.
        model.setSearch(QStringLiteral("odd"));
        QVERIFY(!five.isValid());
        model.setSearch(QString());
        QCOMPARE(model.count(), kNotes);
        QCOMPARE(resets.count(), 0);
    }

    void emptyViews()
    {
        StudyWorld world;
        serveNotes(world, {note(1, "ABC")});
        NotesScreenState state;
        bm::test::waitFor(state.loadNotes());
        QVERIFY(state.anyVisible());
        // The list holds "ABC" and the search minds the case, so the view is empty because of the
        // search and not for want of notes.
        state.setSearchText(QStringLiteral("abc"));
        QVERIFY(!state.anyVisible());
        QCOMPARE(state.emptyHeadline(), QStringLiteral("没有匹配的笔记"));
        QCOMPARE(state.emptyLine(), QStringLiteral("换个关键词试试"));
        QVERIFY(!state.emptyOffersTemplates());
        state.setSearchText(QString());

        serveNotes(world, {});
        bm::test::waitFor(state.loadNotes());
        QCOMPARE(state.emptyHeadline(), QStringLiteral("把知识整理成自己的笔记"));
        QCOMPARE(state.emptyLine(), QStringLiteral("从模板开始，也可以拍照识别书中内容"));
        QVERIFY(state.emptyOffersTemplates());
        state.chooseCourseFilter(101);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(world.api().last().target, QByteArray("/api/notes?courseId=101&page=1&size=20"));
        QCOMPARE(state.emptyHeadline(), QStringLiteral("该课程下暂无笔记"));
        QVERIFY(state.emptyOffersTemplates());
    }

    void failedLoadKeepsTheList()
    {
        StudyWorld world;
        serveNotes(world, {note(1, "a")});
        NotesScreenState state;
        bm::test::waitFor(state.loadNotes());
        // An error code in the envelope, a dropped connection and an answer without data are tried
        // in turn, and note 1 must outlive all three. Emptying the list before the answer is known
        // to be good would break this.
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"), QJsonValue(), 500, QStringLiteral("坏了"));
        bm::test::waitFor(state.loadNotes());
        QCOMPARE(titles(state), QStringList{"全:a"});
        world.api().dropOn("GET", QStringLiteral("/api/notes"));
        bm::test::waitFor(state.loadNotes());
        QCOMPARE(titles(state), QStringList{"全:a"});
        QVERIFY(!state.loading());
        // Note 2 is on offer just until the next line replaces the reply with one whose data is
        // null. If this reply were still served, "全:b" would show up below.
        serveNotes(world, {note(2, "b")});
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"), QJsonValue()); // no data
        bm::test::waitFor(state.loadNotes());
        QCOMPARE(titles(state), QStringList{"全:a"});
    }

    // Two loads in flight: the answer that arrives last wins, whichever
    // load sent it.
    void lastAnswerWins()
    {
        StudyWorld world;
        QList<FakeResponder> held;
        world.api().on("GET", QStringLiteral("/api/notes"),
                       [&held](const FakeRequest &, FakeResponder r) { held << r; });
        NotesScreenState state;
        state.reload();
        state.reload();
        // Both requests have to be in before one is answered; otherwise the loads would run one
        // after the other and not overlap.
        QTRY_COMPARE(held.size(), 2);
        held[1].sendEnvelope(QJsonObject{{"items", QJsonArray{note(2, "second")}}});
        QTRY_COMPARE(titles(state), QStringList{"全:second"});
        // The first answer to arrive ends the loading state, though the other request is still
        // open.
        QVERIFY(!state.loading());
        // The request that came in first is answered last and replaces the newer result. A change
        // that drops late answers would fail here.
        held[0].sendEnvelope(QJsonObject{{"items", QJsonArray{note(1, "first")}}});
        QTRY_COMPARE(titles(state), QStringList{"全:first"});
    }

    void selectAllAndTexts()
    {
        StudyWorld world;
        serveNotes(world, {note(1, "ab"), note(2, "b"), note(3, "ac")});
        NotesScreenState state;
        QAbstractItemModelTester tester(state.notes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        bm::test::waitFor(state.loadNotes());
        state.toggleSelectMode();
        QVERIFY(state.selectMode());
        QCOMPARE(world.haptics.events, QStringList{"selection"});
        state.setSearchText(QStringLiteral("a")); // the search still filters
        // With "a" the visible notes are 1 and 3. Picking 3 first makes the order telling: adding
        // the missing note would give 3, 1, while a selection emptied and refilled gives 1, 3.
        state.toggleSelect(3);
        QVERIFY(!state.allSelected());
        state.selectAll();
        QCOMPARE(state.selection().ids(), (QList<qint64>{1, 3})); // emptied, then the visible ones in order
        QVERIFY(state.allSelected());
        QCOMPARE(state.selectionTitle(), QStringLiteral("已选择 2 项"));
        QCOMPARE(state.batchCountText(), QStringLiteral("已选 2 项"));
        // With all visible notes selected, the same call works the other way and clears the
        // selection.
        state.selectAll();
        QCOMPARE(state.selectedCount(), 0);
        QVERIFY(!state.canBatchDelete());
        state.toggleSelect(1);
        state.toggleSelectMode();
        QVERIFY(!state.selectMode());
        QCOMPARE(state.selectedCount(), 0);
    }

    void batchDeleteCountsConfirmedOnly()
    {
        StudyWorld world;
        serveNotes(world, {note(1, "a"), note(2, "b"), note(3, "c")});
        // The three replies are a success, an envelope with an error code and a bare HTTP error.
        // Just the first may count as deleted.
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/notes/1"), QJsonValue());
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/notes/2"), QJsonValue(), 500, QStringLiteral("不行"));
        world.api().replyStatus("DELETE", QStringLiteral("/api/notes/3"), 502);
        NotesScreenState state;
        QSignalSpy alerts(&state, &NotesScreenState::alertShown);
        bm::test::waitFor(state.loadNotes());
        state.toggleSelectMode();
        // Picked as 3, 1, 2 so that the order of selection can be told from the list order. Note 3
        // fails first, which shows that a failure does not stop the rest.
        state.toggleSelect(3);
        state.toggleSelect(1);
        state.toggleSelect(2);
        // Kept and not waited for yet: the run asks in a dialog first, and nothing would answer it
        // while the test waits here.
        auto run = state.runBatchDelete();
        QTRY_VERIFY(DialogStack::instance()->top() != nullptr);
        QCOMPARE(DialogStack::instance()->top()->title(), QStringLiteral("批量删除"));
        QCOMPARE(DialogStack::instance()->top()->message(), QStringLiteral("确定删除选中的 3 个笔记吗？"));
        QVERIFY(StudyWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        QCOMPARE(deletes(world), (QStringList{"/api/notes/3", "/api/notes/1", "/api/notes/2"}));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.at(0).at(0).toString(), QStringLiteral("提示"));
        QCOMPARE(alerts.at(0).at(1).toString(), QStringLiteral("已删除 1 个笔记"));
        QVERIFY(!state.selectMode());
        QVERIFY(!state.batchDeleting());
        QCOMPARE(world.api().countTo(QStringLiteral("/api/notes")), 2); // reloaded
    }

    void batchDeleteWithNoSuccessShowsNoAlert()
    {
        StudyWorld world;
        serveNotes(world, {note(1, "a")});
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/notes/1"), QJsonValue(), 403, QStringLiteral("不行"));
        NotesScreenState state;
        QSignalSpy alerts(&state, &NotesScreenState::alertShown);
        bm::test::waitFor(state.loadNotes());
        state.toggleSelectMode();
        state.toggleSelect(1);
        auto run = state.runBatchDelete();
        QVERIFY(StudyWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        QCOMPARE(alerts.size(), 0);
        QCOMPARE(world.api().countTo(QStringLiteral("/api/notes")), 2);
    }

    void swipeDeleteAfterTheFlight_data()
    {
        QTest::addColumn<int>("answer"); // 0 accepted, 1 refused, 2 an HTTP error (no envelope)
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("loads");
        // The loads include the first one, so 2 means that a reload followed. A refusal in the
        // envelope reloads and shows a toast, while a bare HTTP error does neither; the handling
        // has to keep the two failures apart.
        QTest::newRow("accepted") << 0 << QStringList{"已删除"} << 2;
        QTest::newRow("refused") << 1 << QStringList{"删除失败 !"} << 2;
        QTest::newRow("HTTP error") << 2 << QStringList{} << 1;
    }
    void swipeDeleteAfterTheFlight()
    {
        QFETCH(int, answer);
        StudyWorld world;
        serveNotes(world, {note(1, "a"), note(2, "b")});
        if (answer == 0)
            world.api().replyEnvelope("DELETE", QStringLiteral("/api/notes/2"), QJsonValue());
        else if (answer == 1)
            world.api().replyEnvelope("DELETE", QStringLiteral("/api/notes/2"), QJsonValue(), 500, QStringLiteral("x"));
        else
            world.api().replyStatus("DELETE", QStringLiteral("/api/notes/2"), 502);
        NotesScreenState state;
        QSignalSpy toast(&state, &NotesScreenState::toastShown);
        bm::test::waitFor(state.loadNotes());
        // The two calls differ just in the third argument. With false no flight starts, which the
        // count of one flight after both calls confirms.
        QVERIFY(!state.flyToDelete(2, QRectF(0, 0, 300, 90), false, QPointF(500, 0)));
        QVERIFY(state.flyToDelete(2, QRectF(0, 0, 300, 90), true, QPointF(500, 0)));
        QCOMPARE(state.flights()->count(), 1);
        QVERIFY(deletes(world).isEmpty()); // nothing before the landing
        // The world's clock is moved by hand past the flight's length, with 50 to spare, so the
        // landing falls due without a real wait.
        world.clock.advance(FlyingCardMath::durationMs + 50);
        QTRY_COMPARE(deletes(world), QStringList{"/api/notes/2"});
        QCOMPARE(state.flights()->count(), 0);
        // This local hides the helper of the same name, so the helper has to be called as ::toasts
        // below.
        QFETCH(QStringList, toasts);
        QFETCH(int, loads);
        QTRY_COMPARE(::toasts(toast), toasts);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notes")), loads);
        QCOMPARE(state.notes()->count(), 2); // the card stays until a reload removes it
    }

    void pinToggle()
    {
        StudyWorld world;
        serveNotes(world, {note(1, "a")});
        // Any answer makes the list load again, so even this 500 leads to a second load. With the
        // dropped connection below there is no answer, and the count stays at 2.
        world.api().replyEnvelope("PUT", QStringLiteral("/api/notes/1/pin"), QJsonValue(), 500, QStringLiteral("x"));
        NotesScreenState state;
        bm::test::waitFor(state.loadNotes());
        bm::test::waitFor(state.runTogglePin(1)); // its code is not looked at
        QCOMPARE(world.api().countTo(QStringLiteral("/api/notes")), 2);
        world.api().dropOn("PUT", QStringLiteral("/api/notes/1/pin"));
        bm::test::waitFor(state.runTogglePin(1)); // no answer: nothing changes
        QCOMPARE(world.api().countTo(QStringLiteral("/api/notes")), 2);
    }

    void optionsAndFilterSheets()
    {
        StudyWorld world;
        serveNotes(world, {note(1, "a", true), note(2, "b")});
        world.serveCourses({StudyWorld::course(101, "高数"), StudyWorld::course(102, "英语")});
        bm::test::waitFor(ProviderContainer::instance()->coursesNotifier()->fetchCourses());
        world.api().replyEnvelope("PUT", QStringLiteral("/api/notes/1/pin"), QJsonValue());
        NotesScreenState state;
        bm::test::waitFor(state.loadNotes());

        state.showOptions(1);
        QTRY_VERIFY(DialogStack::instance()->top() != nullptr);
        QCOMPARE(DialogStack::instance()->top()->items().size(), 1);
        QCOMPARE(DialogStack::instance()->top()->items().at(0).toMap().value("label").toString(),
                 QStringLiteral("取消置顶"));
        DialogStack::instance()->top()->choose(0);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notes/1/pin")), 1);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notes")), 2);

        state.showFilter();
        QTRY_VERIFY(DialogStack::instance()->top() != nullptr);
        DialogRequest *sheet = DialogStack::instance()->top();
        QCOMPARE(sheet->title(), QStringLiteral("选择课程"));
        QStringList labels;
        for (const QVariant &item : sheet->items())
            labels << item.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList{"全部课程", "高数", "英语"}));
        // Row 0 is "全部课程", which stands before the courses, so index 2 is the second course, id
        // 102. An index straight into the course list would be off by one.
        sheet->choose(2);
        QTRY_COMPARE(state.courseFilter(), std::optional<qint64>(102));
        QTRY_COMPARE(world.api().last().target, QByteArray("/api/notes?courseId=102&page=1&size=20"));
    }

    void templates()
    {
        QCOMPARE(NotesScreenState::templateTitle(0), QStringLiteral("课堂笔记"));
        QCOMPARE(NotesScreenState::templateContent(0), QStringLiteral("课程：\n知识点：\n疑问：\n"));
        QCOMPARE(NotesScreenState::templateTitle(1), QStringLiteral("错题整理"));
        QCOMPARE(NotesScreenState::templateContent(1), QStringLiteral("题目：\n错误原因：\n正确思路：\n"));
        QCOMPARE(NotesScreenState::templateTitle(2), QStringLiteral("读书摘录"));
        QCOMPARE(NotesScreenState::templateContent(2), QStringLiteral("书名/章节：\n摘录：\n思考：\n"));
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included below;
// without it the meta-object is undefined and the test does not link.
QTEST_MAIN(TestNotesScreen)
#include "tst_notes_screen.moc"
