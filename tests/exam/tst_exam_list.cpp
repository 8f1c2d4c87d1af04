// The exam list's state: loads, the status filter, labels and colours of a
// card, "标记完成", select mode with batch delete and its counts, and the
// swipe delete after the flight.

#include "exam_world.h"
#include "screens/exam/exam_cards.h"
#include "screens/exam/exam_labels.h"
#include "screens/exam/exam_list_screen_state.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Five exams with ids 1 to 5 in list order: two UPCOMING (1 and 5) and one each of ONGOING,
// COMPLETED and CANCELLED. The tests below hard-code these ids, rows and counts, so adding,
// reordering or restating an exam here changes what they expect.
QJsonArray mixedExams()
{
    return {ExamWorld::exam(1, QStringLiteral("高数期中"), QStringLiteral("UPCOMING"), 3),
            ExamWorld::exam(2, QStringLiteral("英语六级"), QStringLiteral("ONGOING")),
            ExamWorld::exam(3, QStringLiteral("物理期末"), QStringLiteral("COMPLETED"), 4),
            ExamWorld::exam(4, QStringLiteral("取消的测验"), QStringLiteral("CANCELLED")),
            ExamWorld::exam(5, QStringLiteral("数据结构"), QStringLiteral("UPCOMING"), 20)};
}

ExamModel model(const QJsonObject &json)
{
    return ExamModel::fromJson(json);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The tests that load a list build their own world
// and state, so none depends on what another left behind.
class TestExamList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pin both sides of the colour limit: an UPCOMING exam 7 days away is #c75b5b, one 8
    // days away #6b7fd7. Zero and negative counts stay on the near side and still get a chip.
    void statusColourAndDaysChip_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonValue>("days");
        QTest::addColumn<QString>("colour"); // "" for the secondary text colour
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("label");
        QTest::newRow("upcoming in 7") << "UPCOMING" << QJsonValue(7) << "#c75b5b"
                                       << "7天后"
                                       << "即将到来";
        QTest::newRow("upcoming in 8") << "UPCOMING" << QJsonValue(8) << "#6b7fd7"
                                       << "8天后"
                                       << "即将到来";
        QTest::newRow("upcoming today") << "UPCOMING" << QJsonValue(0) << "#c75b5b"
                                        << "0天后"
                                        << "即将到来";
        QTest::newRow("upcoming overdue") << "UPCOMING" << QJsonValue(-2) << "#c75b5b"
                                          << "-2天后"
                                          << "即将到来";
        // A null count must not be read as 0, which would give #c75b5b and the chip "0天后" as in
        // the row for today.
        QTest::newRow("upcoming, no count") << "UPCOMING" << QJsonValue() << "#6b7fd7"
                                            << ""
                                            << "即将到来";
        QTest::newRow("ongoing") << "ONGOING" << QJsonValue(3) << "#c75b5b"
                                 << ""
                                 << "进行中";
        // The same count of 3 would give an upcoming exam a chip, so the chip depends on the
        // status as well as on the number.
        QTest::newRow("completed keeps no chip") << "COMPLETED" << QJsonValue(3) << "#3e9b63"
                                                 << ""
                                                 << "已完成";
        QTest::newRow("cancelled") << "CANCELLED" << QJsonValue() << ""
                                   << ""
                                   << "已取消";
        // A status code the labels don't know is shown as it came, with no colour of its own.
        QTest::newRow("unknown code") << "POSTPONED" << QJsonValue() << ""
                                      << ""
                                      << "POSTPONED";
    }
    void statusColourAndDaysChip()
    {
        QFETCH(QString, status);
        QFETCH(QJsonValue, days);
        QFETCH(QString, colour);
        QFETCH(QString, chip);
        QFETCH(QString, label);
        const ExamCard card = ExamCard::from(model(ExamWorld::exam(1, QStringLiteral("x"), status, days)));
        // An invalid QColor still returns "#000000" from name(), so validity is tested first and
        // mapped to the empty string the table uses.
        QCOMPARE(card.statusColor.isValid() ? card.statusColor.name() : QString(), colour);
        QCOMPARE(card.daysChip, chip);
        QCOMPARE(card.statusLabel, label);
        // Derived from the status instead of a column: every row but the UPCOMING ones, the
        // unknown code included, must refuse completion.
        QCOMPARE(card.canComplete, status == QLatin1String("UPCOMING"));
    }

    // Each row gives only the fields that differ from a plain exam; the expected type "其他" in most
    // rows is what a card shows when the row leaves examType alone.
    void cardTexts_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("target");
        QTest::newRow("start and end") << QJsonObject{{"examTime", "09:00"}, {"endTime", "11:00"}} << "09:00 - 11:00"
                                       << "其他"
                                       << "";
        QTest::newRow("start only") << QJsonObject{{"examTime", "09:00"}} << "09:00"
                                    << "其他"
                                    << "";
        // An end time that is present but empty still brings the separator, while a missing one
        // leaves "09:00" alone. The key's presence decides, not its content.
        QTest::newRow("empty end") << QJsonObject{{"examTime", "09:00"}, {"endTime", ""}} << "09:00 - "
                                   << "其他"
                                   << "";
        // The end is shown only behind a start, so an end by itself gives an empty time text.
        QTest::newRow("end without start") << QJsonObject{{"endTime", "11:00"}} << ""
                                           << "其他"
                                           << "";
        QTest::newRow("type outside the table") << QJsonObject{{"examType", "EXTRA"}} << ""
                                                << "EXTRA"
                                                << "";
        QTest::newRow("final") << QJsonObject{{"examType", "FINAL"}} << ""
                               << "期末考试"
                               << "";
        QTest::newRow("target") << QJsonObject{{"targetScore", "85"}} << ""
                                << "其他"
                                << "目标: 85";
    }
    void cardTexts()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, time);
        QFETCH(QString, type);
        QFETCH(QString, target);
        QJsonObject json = ExamWorld::exam(1, QStringLiteral("x"));
        // insert() replaces a key that already exists, so the row's fields win over those of the
        // plain exam.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            json.insert(it.key(), it.value());
        const ExamCard card = ExamCard::from(model(json));
        QCOMPARE(card.timeText, time);
        QCOMPARE(card.typeLabel, type);
        QCOMPARE(card.targetText, target);
    }

    void cancelledShowsOnlyUnderAll()
    {
        // Built before the state, here and in the other tests, so that it is destroyed after it
        // and the state never outlives the world it talks to.
        ExamWorld world;
        world.serveExams(mixedExams());
        ExamListScreenState state;
        // The tester checks the model's signals and indexes on every change from here on, and
        // fails the test on an inconsistent insert or remove, even where the final ids would be
        // right.
        QAbstractItemModelTester tester(state.exams());
        // A fresh state already counts as loading, before loadExams() is called; the flag drops
        // only once the load has ended.
        QVERIFY(state.loading());
        bm::test::waitFor(state.loadExams());
        QVERIFY(!state.loading());
        QCOMPARE(state.exams()->ids(), (QList<qint64>{1, 2, 3, 4, 5}));
        state.setStatusFilter(QStringLiteral("UPCOMING"));
        QCOMPARE(state.exams()->ids(), (QList<qint64>{1, 5}));
        state.setStatusFilter(QStringLiteral("ONGOING"));
        QCOMPARE(state.exams()->ids(), (QList<qint64>{2}));
        state.setStatusFilter(QStringLiteral("COMPLETED"));
        QCOMPARE(state.exams()->ids(), (QList<qint64>{3}));
        state.setStatusFilter(QStringLiteral("all"));
        QVERIFY(state.exams()->ids().contains(4));
    }

    // A filter switch changes the rows by removes and inserts, never a
    // reset: an exam that stays keeps its row (a view keeps its delegate
    // and its current item); a reload moves and updates rows by id.
    void filterSwitchKeepsTheRowsThatStay()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        ExamListScreenState state;
        ExamCardListModel &cards = *state.exams();
        QAbstractItemModelTester tester(&cards);
        bm::test::waitFor(state.loadExams());
        // A reset would drop the persistent indexes below and a view's delegates, so the spy must
        // stay at zero through both the filter switches and the reload.
        QSignalSpy resets(&cards, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy changed(&cards, &QAbstractItemModel::dataChanged);
        // Persistent indexes follow their exam, not a row number: row 4 holds exam 5 and row 1
        // holds exam 2. They stand in for a view's current item.
        const QPersistentModelIndex current(cards.index(4));
        const QPersistentModelIndex ongoing(cards.index(1));
        QCOMPARE(current.data(ExamCardListModel::ExamIdRole).toDouble(), 5.0);

        // The second round starts from rows that were removed and inserted again, so it shows that
        // switching back and forth leaves the order intact. The index on exam 2 stays invalid even
        // after that exam returns, since a removed row's index does not revive.
        for (int round = 0; round < 2; ++round) {
            state.setStatusFilter(QStringLiteral("UPCOMING"));
            QCOMPARE(cards.ids(), (QList<qint64>{1, 5}));
            QCOMPARE(current.row(), 1);
            QVERIFY(!ongoing.isValid());
            state.setStatusFilter(QStringLiteral("all"));
            QCOMPARE(cards.ids(), (QList<qint64>{1, 2, 3, 4, 5}));
            QCOMPARE(current.row(), 4);
            QCOMPARE(current.data(ExamCardListModel::NameRole).toString(), QStringLiteral("数据结构"));
        }
        QCOMPARE(resets.count(), 0);
        // Rows that stay have the same content, so a filter switch must not announce them as
        // changed either.
        QCOMPARE(changed.count(), 0);

        // Reloaded in another order, one renamed, one gone, one new.
        world.serveExams({ExamWorld::exam(5, QStringLiteral("数据结构（补考）"), QStringLiteral("UPCOMING"), 20),
                          ExamWorld::exam(6, QStringLiteral("线性代数"), QStringLiteral("UPCOMING"), 9),
                          ExamWorld::exam(2, QStringLiteral("英语六级"), QStringLiteral("ONGOING")),
                          ExamWorld::exam(1, QStringLiteral("高数期中"), QStringLiteral("UPCOMING"), 3)});
        bm::test::waitFor(state.loadExams());
        QCOMPARE(cards.ids(), (QList<qint64>{5, 6, 2, 1}));
        // Exam 5 went from row 4 to row 0 and the index went with it, so the reload moved the row.
        // Removing it and inserting it again would have left the index invalid.
        QCOMPARE(current.row(), 0);
        QCOMPARE(current.data(ExamCardListModel::NameRole).toString(), QStringLiteral("数据结构（补考）"));
        QCOMPARE(resets.count(), 0);
        state.setStatusFilter(QStringLiteral("ONGOING"));
        QCOMPARE(cards.ids(), QList<qint64>{2});
        QVERIFY(!current.isValid());
    }

    void selectAllTakesOnlyTheShownExams()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        ExamListScreenState state;
        bm::test::waitFor(state.loadExams());
        state.setStatusFilter(QStringLiteral("UPCOMING"));
        state.enterSelectMode();
        // Select mode alone is not enough to delete: nothing is selected yet.
        QVERIFY(!state.canBatchDelete());
        state.toggleSelectAll();
        QCOMPARE(state.selection().ids(), (QList<qint64>{1, 5}));
        // The total is the number of exams shown, not loaded: under this filter it is 2, where
        // counting all five would read "已选 2/5".
        QCOMPARE(state.batchCountText(), QStringLiteral("已选 2/2"));
        QVERIFY(state.allSelected());
        state.toggleSelectAll(); // "取消全选"
        QCOMPARE(state.selectedCount(), 0);
        state.toggleSelect(5);
        QCOMPARE(state.selectionTitle(), QStringLiteral("已选 1 项"));
        // Leaving select mode drops the selection, here exam 5, so a later batch can't include
        // exams picked earlier.
        state.exitSelectMode();
        QCOMPARE(state.selectedCount(), 0);
    }

    void selectModeNeedsExams()
    {
        ExamWorld world;
        world.serveExams({});
        ExamListScreenState state;
        bm::test::waitFor(state.loadExams());
        QVERIFY(state.empty());
        // With no exams listed the call has no effect, and the mode stays off.
        state.enterSelectMode();
        QVERIFY(!state.selectMode());
    }

    // Three exams, one delete lost on the way: the acceptance case.
    void batchDeleteCountsTransportFailures()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/exams/1"), QJsonValue());
        world.api().dropOn("DELETE", QStringLiteral("/api/exams/2"));
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/exams/3"), QJsonValue());
        ExamListScreenState state;
        QSignalSpy toast(&state, &ExamListScreenState::toastShown);
        bm::test::waitFor(state.loadExams());
        state.enterSelectMode();
        // Picked as 3, 1, 2, which is neither list order nor id order, so the check on the DELETE
        // paths below can tell selection order from both.
        state.toggleSelect(3);
        state.toggleSelect(1);
        state.toggleSelect(2);
        // The run stops at its confirmation dialog, so it can't be waited for yet: the dialog has
        // to be answered first, and only then is the task handed to waitFor().
        auto run = state.runBatchDelete();
        QTRY_COMPARE(ExamWorld::openDialogText(), QStringLiteral("删除考试|确定要删除选中的 3 场考试吗？"));
        QVERIFY(ExamWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        QCOMPARE(ExamWorld::toasts(toast),
                 (QStringList{QStringLiteral("已删除 2 场考试"), QStringLiteral("1 场考试删除失败 !")}));
        // Select mode ends although one of the three deletes failed; the failure is reported by
        // the second toast alone.
        QVERIFY(!state.selectMode());
        QVERIFY(!state.deleting());
        QStringList order = world.paths("DELETE");
        order.removeDuplicates(); // the lost request may be sent twice
        QCOMPARE(order, (QStringList{"/api/exams/3", "/api/exams/1", "/api/exams/2"})); // in the order of selection
        QCOMPARE(world.paths("GET").size(), 2);                                         // reloaded at the end
    }

    // A refused item counts as failed too.
    void batchDeleteCountsRefusals()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        // This request gets an answer, but a refusal with code 403, unlike the dropped one in the
        // test before. Both end in the same failure count, and the refusal doesn't stop exam 2
        // from being deleted.
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/exams/1"), QJsonValue(), 403,
                                  QStringLiteral("不可删除"));
        world.api().replyEnvelope("DELETE", QStringLiteral("/api/exams/2"), QJsonValue());
        ExamListScreenState state;
        QSignalSpy toast(&state, &ExamListScreenState::toastShown);
        bm::test::waitFor(state.loadExams());
        state.enterSelectMode();
        state.toggleSelect(1);
        state.toggleSelect(2);
        auto run = state.runBatchDelete();
        QVERIFY(ExamWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        QCOMPARE(ExamWorld::toasts(toast),
                 (QStringList{QStringLiteral("已删除 1 场考试"), QStringLiteral("1 场考试删除失败 !")}));
    }

    void cancelledConfirmationDeletesNothing()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        ExamListScreenState state;
        bm::test::waitFor(state.loadExams());
        state.enterSelectMode();
        state.toggleSelect(1);
        auto run = state.runBatchDelete();
        QVERIFY(ExamWorld::answerDialog(false));
        bm::test::waitFor(std::move(run));
        // Declining keeps select mode on and sends no request.
        QVERIFY(state.selectMode());
        QVERIFY(world.paths("DELETE").isEmpty());
    }

    // reloads counts the GETs after the first load. A refused delete still reloads the list, while
    // a lost one shows the same toast and leaves the list alone.
    void swipeDelete_data()
    {
        QTest::addColumn<QString>("answer"); // ok, refused, dropped
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("reloads");
        QTest::newRow("accepted") << "ok"
                                  << "已删除「高数期中」" << 1;
        QTest::newRow("refused") << "refused"
                                 << "删除失败 !" << 1;
        QTest::newRow("lost") << "dropped"
                              << "删除失败 !" << 0;
    }
    void swipeDelete()
    {
        QFETCH(QString, answer);
        QFETCH(QString, toast);
        QFETCH(int, reloads);
        ExamWorld world;
        world.serveExams(mixedExams());
        if (answer == QLatin1String("ok"))
            world.api().replyEnvelope("DELETE", QStringLiteral("/api/exams/1"), QJsonValue());
        else if (answer == QLatin1String("refused"))
            world.api().replyEnvelope("DELETE", QStringLiteral("/api/exams/1"), QJsonValue(), 500, QStringLiteral("x"));
        else
            world.api().dropOn("DELETE", QStringLiteral("/api/exams/1"));
        ExamListScreenState state;
        QSignalSpy toasts(&state, &ExamListScreenState::toastShown);
        bm::test::waitFor(state.loadExams());
        // With false as the third argument no flight starts and the call returns false; the same
        // call with true starts one.
        QVERIFY(!state.flyToDelete(1, QRectF(0, 0, 300, 120), false, QPointF(900, 20)));
        QCOMPARE(state.flights()->rowCount(), 0);
        QVERIFY(state.flyToDelete(1, QRectF(0, 0, 300, 120), true, QPointF(900, 20)));
        // Exactly one event is expected, so the call that started no flight gave no haptic either.
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("selection")});
        QCOMPARE(state.flights()->rowCount(), 1);
        // The flight runs on the world's clock, so moving that clock ends it without real waiting.
        // The toast and the empty flight list are checked only after this.
        world.clock.advance(2000);
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(ExamWorld::toasts(toasts).first(), toast);
        QCOMPARE(state.flights()->rowCount(), 0);
        // The first load is the 1: an accepted or refused delete makes 2 GETs in all, a lost one
        // stays at 1.
        QTRY_COMPARE(world.paths("GET").size(), 1 + reloads);
        // Lets a running reload finish before the state and the world go out of scope.
        QTRY_VERIFY(!state.loading());
    }

    // The list reloads whenever the form sheet closes (here at once: no
    // sheet layer is shown).
    void formClosingReloads()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        ExamListScreenState state;
        bm::test::waitFor(state.loadExams());
        bm::test::waitFor(state.showExamForm(std::nullopt));
        // Checked at once, without a retry: the task returned by showExamForm() ends only after
        // the reload has been made.
        QCOMPARE(world.paths("GET").size(), 2);
        QVERIFY(!state.loading());
    }

    void markCompletedReloads()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        world.api().replyEnvelope("PUT", QStringLiteral("/api/exams/1/status"), ExamWorld::exam(1, "x", "COMPLETED"));
        ExamListScreenState state;
        bm::test::waitFor(state.loadExams());
        bm::test::waitFor(state.updateStatus(1));
        QCOMPARE(world.paths("PUT"), QStringList{"/api/exams/1/status"});
        // The reload comes after the status change, so the list it fetches can already carry the
        // new status.
        QCOMPARE(world.api().requests().last().method, QByteArray("GET"));
        const auto puts = world.api().requests();
        // The log holds every request, so the GETs are skipped. The whole body is compared: a
        // field besides "status" would fail the test.
        for (const FakeRequest &r : puts) {
            if (r.method == "PUT")
                QCOMPARE(r.json().toObject(), (QJsonObject{{"status", "COMPLETED"}}));
        }
    }

    void lostStatusChangeDoesNotReload()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        world.api().dropOn("PUT", QStringLiteral("/api/exams/1/status"));
        ExamListScreenState state;
        QSignalSpy toasts(&state, &ExamListScreenState::toastShown);
        bm::test::waitFor(state.loadExams());
        bm::test::waitFor(state.updateStatus(1));
        // Only the first load is counted. A status change lost on the way causes neither a reload
        // nor a toast, unlike a lost swipe delete, which does show one.
        QCOMPARE(world.paths("GET").size(), 1);
        QCOMPARE(toasts.size(), 0);
    }

    // A failed reload keeps what is listed and ends the busy flag.
    void failedLoadKeepsTheList()
    {
        ExamWorld world;
        world.serveExams(mixedExams());
        ExamListScreenState state;
        bm::test::waitFor(state.loadExams());
        // The answer arrives, but its one exam has nothing except an id. The load counts as failed
        // as a whole: the five listed exams stay, and no partial row is taken.
        world.api().replyEnvelope("GET", QStringLiteral("/api/exams"), QJsonArray{QJsonObject{{"id", 9}}});
        bm::test::waitFor(state.loadExams());
        QCOMPARE(state.exams()->count(), 5);
        QVERIFY(!state.loading());
        // The second kind of failure, an error code from the server, has to leave the list and the
        // busy flag the same way.
        world.api().replyEnvelope("GET", QStringLiteral("/api/exams"), QJsonValue(), 500, QStringLiteral("x"));
        bm::test::waitFor(state.loadExams());
        QCOMPARE(state.exams()->count(), 5);
        QVERIFY(!state.loading());
    }
};

// Supplies main() with the application object and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestExamList)
#include "tst_exam_list.moc"
