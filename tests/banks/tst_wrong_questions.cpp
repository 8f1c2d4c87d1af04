// The wrong-question book's state: partitions and their counts, tags and
// colours, review labels on the fake clock, the meta line (zoned times in
// local time), select-all of a partition, a partition change that drops
// the picks and the batch delete of what is selected, the swipe delete's answers, the course filter, review
// and the manual add that keeps its popup until the server takes it.

#include "bank_world.h"
#include "models/wrong_question_draft.h"
#include "screens/knowledge/wrong_question_texts.h"
#include "screens/knowledge/wrong_questions_state.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace bm;
using namespace bm::test;

namespace {

const QString kList = QStringLiteral("/api/wrong-questions");

// Builds the JSON of one wrong question, with the id repeated in its text so a row can be traced
// back: id 8 reads "题 8". A null source leaves the key out altogether, whereas an empty but
// non-null string would be sent as an empty source.
QJsonObject entry(qint64 id, const QString &source = QString(), const QString &type = QStringLiteral("CONCEPT"))
{
    QJsonObject o{{"id", id},
                  {"questionContent", QStringLiteral("题 %1").arg(id)},
                  {"errorType", type},
                  {"masteryLevel", 1},
                  {"reviewCount", 0}};
    if (!source.isNull())
        o.insert("source", source);
    return o;
}

// 12 entries, 5 of them exam-English ones (ids 1 to 5).
QJsonObject twelve()
{
    QJsonArray items;
    // Ids 1 to 5 get a "vu" source, id 6 none and ids 7 to 12 "练习". That gives 5 and 7 for the two
    // partitions, with id 6 as the entry that counts as a course one only because it has no
    // source.
    for (int i = 1; i <= 12; ++i)
        items.append(entry(i, i <= 5 ? QStringLiteral("vu 四级") : (i == 6 ? QString() : QStringLiteral("练习"))));
    return QJsonObject{{"items", items}, {"total", 12}};
}

QStringList chipTexts(const WrongQuestionsScreenState &state)
{
    QStringList out;
    const QVariantList chips = state.chips();
    for (const QVariant &chip : chips)
        out << chip.value<WrongPartitionChip>().text;
    return out;
}

} // namespace

// Each slot that loads a list builds a BankWorld first, registers the replies, and only then
// creates the state and loads. The order matters twice: a request needs its reply in place before
// it goes out, and the state, declared later, is destroyed before the world it runs in.
class TestWrongQuestions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partitionsAndCounts()
    {
        BankWorld world(QStringLiteral("/wrong-questions"));
        world.api().replyEnvelope("GET", kList, twelve());
        WrongQuestionsScreenState state;
        // The tester watches the model for as long as it lives and fails the test when its signals
        // and its rows disagree, so it has to exist before the first load fills the rows.
        QAbstractItemModelTester tester(state.cards());
        bm::test::waitFor(state.loadQuestions());
        QCOMPARE(chipTexts(state), (QStringList{"全部 12", "vu 5", "课程 7"}));
        state.setFilter("cet");
        QCOMPARE(state.cards()->ids(), (QList<qint64>{1, 2, 3, 4, 5}));
        state.setFilter("course");
        QVERIFY(state.cards()->ids().contains(6)); // no source: a course entry

        // This second reply takes the place of the first for the same method and path. It has no
        // total, and the first chip still reads 1 for its single entry.
        world.api().replyEnvelope("GET", kList, QJsonObject{{"items", QJsonArray{entry(6)}}});
        bm::test::waitFor(state.loadQuestions());
        // A partition without entries shows its bare name: "vu", not "vu 0".
        QCOMPARE(chipTexts(state), (QStringList{"全部 1", "vu", "课程 1"}));
        state.setFilter("cet");
        QCOMPARE(state.cards()->count(), 0);
        // The cet partition has no row now, yet entry 6 is still loaded: empty() speaks for the
        // whole list and not for the partition on show.
        QVERIFY(!state.empty());
    }

    // A partition switch changes the rows by removes and inserts, never a
    // reset: an entry that stays keeps its row (a view keeps its delegate
    // and its current item) and its texts. A reload moves and updates rows
    // by id.
    void partitionSwitchKeepsTheRowsThatStay()
    {
        BankWorld world(QStringLiteral("/wrong-questions"));
        world.api().replyEnvelope("GET", kList, twelve());
        WrongQuestionsScreenState state;
        WrongCardListModel &cards = *state.cards();
        QAbstractItemModelTester tester(&cards);
        bm::test::waitFor(state.loadQuestions());
        QSignalSpy resets(&cards, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy changed(&cards, &QAbstractItemModel::dataChanged);
        const QList<qint64> all = cards.ids();
        for (int round = 0; round < 2; ++round) {
            // Rows count from 0, so row 7 holds id 8, a course entry, and row 2 holds id 3, a cet
            // entry. A switch to either partition removes one of the two and keeps the other.
            const QPersistentModelIndex current(cards.index(7));
            const QPersistentModelIndex cet(cards.index(2));
            QCOMPARE(current.data(WrongCardListModel::EntryIdRole).toDouble(), 8.0);
            state.setFilter("course");
            QCOMPARE(cards.ids(), (QList<qint64>{6, 7, 8, 9, 10, 11, 12}));
            // Without ids 1 to 5 ahead of it, id 8 moves from row 7 to row 2. The index follows
            // because only those five rows were removed; a reset would have invalidated it.
            QCOMPARE(current.row(), 2);
            QVERIFY(!cet.isValid());
            state.setFilter("all");
            QCOMPARE(cards.ids(), all);
            // The five rows come back in front of id 8, so 2 + 5 = 7. An index to a removed row,
            // such as cet, does not come back to life with them.
            QCOMPARE(current.row(), 7);
            state.setFilter("cet");
            QCOMPARE(cards.ids(), (QList<qint64>{1, 2, 3, 4, 5}));
            QVERIFY(!current.isValid());
            state.setFilter("all");
            QCOMPARE(cards.ids(), all);
        }
        const QPersistentModelIndex kept(cards.index(7));
        state.setFilter("course");
        state.setFilter("all");
        QCOMPARE(kept.row(), 7);
        QCOMPARE(kept.data(WrongCardListModel::ContentRole).toString(), QStringLiteral("题 8"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(chipTexts(state), (QStringList{"全部 12", "vu 5", "课程 7"}));

        // Reloaded in another order, one reviewed, others gone, one new.
        QJsonObject reviewed = entry(8);
        reviewed.insert("reviewCount", 3);
        world.api().replyEnvelope(
            "GET", kList, QJsonObject{{"items", QJsonArray{entry(13), reviewed, entry(2, "vu 四级"), entry(6)}}});
        bm::test::waitFor(state.loadQuestions());
        QCOMPARE(cards.ids(), (QList<qint64>{13, 8, 2, 6}));
        QCOMPARE(kept.row(), 1);
        QCOMPARE(kept.data(WrongCardListModel::ReviewCountTextRole).toString(), QStringLiteral("复习3次"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(chipTexts(state), (QStringList{"全部 4", "vu 1", "课程 3"}));
    }

    void requestAndFailedLoadKeepsEntries()
    {
        BankWorld world(QStringLiteral("/wrong-questions"));
        world.api().replyEnvelope("GET", kList, twelve());
        WrongQuestionsScreenState state;
        bm::test::waitFor(state.loadQuestions());
        const FakeRequest sent = world.api().last();
        QCOMPARE(sent.query.queryItemValue("page"), QStringLiteral("1"));
        QCOMPARE(sent.query.queryItemValue("size"), QStringLiteral("20"));
        QVERIFY(!sent.query.hasQueryItem("courseId"));
        world.api().replyEnvelope("GET", kList, QJsonValue(), 500, "忙");
        bm::test::waitFor(state.loadQuestions());
        QVERIFY(!state.loading());
        QCOMPARE(state.cards()->count(), 12);
        // chooseCourse() starts a load by itself, and the test polls for the request instead of
        // waiting for the load to end. The 500 reply is still in place, which doesn't matter here
        // as only the query is checked.
        state.chooseCourse(42);
        QTRY_COMPARE(world.api().last().query.queryItemValue("courseId"), QStringLiteral("42"));
    }

    // QColor::name() gives lower-case #rrggbb, so the colours must be written that way here. VOCAB
    // is the one row whose text differs from its type; GRAMMAR keeps its name as the text and gets
    // the grey.
    void tagsAndColours_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("concept") << "CONCEPT"
                                 << "CONCEPT"
                                 << "#f44336";
        QTest::newRow("calculation") << "CALCULATION"
                                     << "CALCULATION"
                                     << "#ff9800";
        QTest::newRow("careless") << "CARELESS"
                                  << "CARELESS"
                                  << "#2196f3";
        QTest::newRow("vocabulary") << "VOCAB"
                                    << "词汇"
                                    << "#6b7fd7";
        QTest::newRow("other") << "GRAMMAR"
                               << "GRAMMAR"
                               << "#9e9e9e";
    }
    void tagsAndColours()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QCOMPARE(WrongQuestionTexts::tagText(type), text);
        QCOMPARE(WrongQuestionTexts::tagColor(type).name(), colour);
    }

    void masteryColours()
    {
        QCOMPARE(WrongQuestionTexts::masteryColor(1).name(), QStringLiteral("#ef5350"));
        QCOMPARE(WrongQuestionTexts::masteryColor(3).name(), QStringLiteral("#ff9800"));
        QCOMPARE(WrongQuestionTexts::masteryColor(5).name(), QStringLiteral("#3e9b63"));
    }

    void reviewLabels_data()
    {
        QTest::addColumn<QJsonValue>("offsetHours"); // null: absent
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("due");
        QTest::newRow("absent") << QJsonValue() << "待复习" << true;
        QTest::newRow("one hour ago") << QJsonValue(-1) << "今天该复习" << true;
        // Label and flag are separate answers: an hour ago and in 11 hours both read "今天该复习", but
        // only the past one is due.
        QTest::newRow("in 11 hours") << QJsonValue(11) << "今天该复习" << false;
        QTest::newRow("in 30 hours") << QJsonValue(30) << "明天复习" << false;
        QTest::newRow("in 50 hours") << QJsonValue(50) << "2 天后复习" << false;
    }
    void reviewLabels()
    {
        QFETCH(QJsonValue, offsetHours);
        QFETCH(QString, label);
        QFETCH(bool, due);
        BankWorld world(QStringLiteral("/wrong-questions"));
        QJsonObject e = entry(1);
        if (!offsetHours.isNull()) {
            // Offsets count from the fake clock, so the labels don't depend on when the test runs:
            // -1 gives 3600 seconds before it, 30 gives 108000 after. The result is a local time,
            // which Qt::ISODate writes without an offset, so the test also relies on such text
            // being read as local time.
            const QDateTime at =
                QDateTime::fromMSecsSinceEpoch(world.clock.nowMs()).addSecs(offsetHours.toInt() * 3600);
            e.insert("nextReviewAt", at.toString(Qt::ISODate));
        }
        world.api().replyEnvelope("GET", kList, QJsonObject{{"items", QJsonArray{e}}});
        WrongQuestionsScreenState state;
        bm::test::waitFor(state.loadQuestions());
        QCOMPARE(state.cards()->value(1, "nextReview").toString(), label);
        QCOMPARE(state.cards()->value(1, "reviewDue").toBool(), due);
    }

    void createdText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "" for none
        const QDateTime utc(QDate(2025, 11, 3), QTime(8, 5), QTimeZone::utc());
        // The expected text is worked out in the zone of the machine, so the zoned rows hold
        // wherever the test runs.
        const QString local = utc.toLocalTime().toString("MM-dd HH:mm");
        static const char *const week[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the - 1. It is asked of the
        // local date, as the zone can change the day: 08:05 UTC on Monday 3 November is 22:05 on
        // Sunday at UTC-10.
        const QString localDay = QString::fromUtf8(week[utc.toLocalTime().date().dayOfWeek() - 1]);
        QTest::newRow("as written") << "2025-11-03T08:05:00"
                                    << "收录 11-03 08:05 周一";
        QTest::newRow("blank separator") << "2025-11-03 08:05"
                                         << "收录 11-03 08:05 周一";
        QTest::newRow("zulu in local time") << "2025-11-03T08:05:00Z"
                                            << "收录 " + local + " " + localDay;
        // 16:05 at +08:00 is 08:05 UTC, the same minute as the row above, so both expect the same
        // text. The six-digit fraction must not stop the parsing.
        QTest::newRow("offset in local time") << "2025-11-03T16:05:00.123456+08:00"
                                              << "收录 " + local + " " + localDay;
        QTest::newRow("not a time") << "yesterday"
                                    << "";
        QTest::newRow("bad month") << "2025-13-03T08:05:00"
                                   << "";
        // Date and time are fine here; the offset of 25 hours alone makes the whole text
        // unreadable, instead of being ignored.
        QTest::newRow("bad offset") << "2025-11-03T08:05:00+25:00"
                                    << "";
    }
    void createdText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // createdText() gives no value for unreadable text. value_or() turns that into a null
        // string, which Qt compares as equal to the "" in the rows.
        QCOMPARE(WrongQuestionTexts::createdText(text).value_or(QString()), expected);
    }

    void metaLine()
    {
        WrongQuestionModel e;
        e.createdAt = QStringLiteral("2025-11-03T08:05:00");
        e.source = QStringLiteral("vu 四级");
        QCOMPARE(WrongQuestionTexts::metaLine(e), QStringLiteral("收录 11-03 08:05 周一 · vu 四级"));
        // An unreadable time drops out together with its separator, so the line is the source
        // alone and does not start with " · ".
        e.createdAt = QStringLiteral("soon");
        QCOMPARE(WrongQuestionTexts::metaLine(e), QStringLiteral("vu 四级"));
        e.source = QString();
        QCOMPARE(WrongQuestionTexts::metaLine(e), QString());
    }

    // A partition change drops the picks, so a batch delete removes only
    // entries the user sees selected, and the question counts them.
    void partitionChangeClearsTheSelection()
    {
        BankWorld world(QStringLiteral("/wrong-questions"));
        world.api().replyEnvelope("GET", kList, twelve());
        for (int id : {2, 3, 4})
            world.api().replyEnvelope("DELETE", QStringLiteral("/api/wrong-questions/%1").arg(id), QJsonValue(),
                                      id == 4 ? 500 : 200, id == 4 ? "不行" : "success");
        WrongQuestionsScreenState state;
        QSignalSpy alerts(&state, &WrongQuestionsScreenState::alertShown);
        bm::test::waitFor(state.loadQuestions());
        state.toggleSelectMode();
        state.toggleSelect(7);
        state.toggleSelect(9);
        QCOMPARE(state.selectedCount(), 2);
        state.setFilter("cet");
        QVERIFY(state.selectMode());
        QCOMPARE(state.selectedCount(), 0);
        QCOMPARE(state.selectionTitle(), QStringLiteral("已选择 0 项"));
        QVERIFY(!state.canBatchDelete());
        state.toggleSelect(2);
        state.toggleSelect(3);
        state.toggleSelect(4);
        state.confirmBatchDelete();
        QTRY_COMPARE(BankWorld::openDialogText(), QStringLiteral("批量删除|确定删除选中的 3 个错题吗？"));
        QVERIFY(BankWorld::answerDialog(true));
        QTRY_COMPARE(alerts.count(), 1);
        // The count is of the deletes the server took, 3 asked minus 1 refused, and not of the
        // picks.
        QCOMPARE(alerts.at(0).at(1).toString(), QStringLiteral("已删除 2 个错题"));
        QCOMPARE(world.paths("DELETE"),
                 (QStringList{"/api/wrong-questions/2", "/api/wrong-questions/3", "/api/wrong-questions/4"}));
        // A partly failed batch still leaves select mode and clears the picks, id 4 included.
        QVERIFY(!state.selectMode());
        QCOMPARE(state.selectedCount(), 0);
        // Choosing the partition that is already shown keeps the picks.
        state.toggleSelectMode();
        state.toggleSelect(1);
        state.setFilter("cet");
        QCOMPARE(state.selectedCount(), 1);
    }

    void selectAllOfAPartition()
    {
        BankWorld world(QStringLiteral("/wrong-questions"));
        QJsonArray items{entry(1, "vu"), entry(2, "vu 六级"), entry(3, "vu"), entry(4), entry(5, "课后")};
        world.api().replyEnvelope("GET", kList, QJsonObject{{"items", items}});
        WrongQuestionsScreenState state;
        bm::test::waitFor(state.loadQuestions());
        state.toggleSelectMode();
        state.setFilter("cet");
        state.toggleSelect(2);
        QCOMPARE(state.selectAllLabel(), QStringLiteral("全选"));
        state.selectAll();
        QCOMPARE(state.selection().ids(), (QList<qint64>{1, 2, 3}));
        QCOMPARE(state.selectAllLabel(), QStringLiteral("取消全选"));
        state.selectAll();
        QCOMPARE(state.selectedCount(), 0);
        // Picks made in another partition are gone once it changes.
        state.setFilter("all");
        state.toggleSelect(4);
        state.toggleSelect(5);
        // Id 1 is in cet as well, so it would stay visible after the switch. Its pick must go like
        // those of 4 and 5: the change clears the selection rather than trimming it to what is
        // shown.
        state.toggleSelect(1);
        state.setFilter("cet");
        QCOMPARE(state.selectedCount(), 0);
        QCOMPARE(state.selectAllLabel(), QStringLiteral("全选"));
    }

    // The reloads column counts the list requests after the first load. A refusal reloads just as
    // a success does, while a dropped request brings neither a toast nor a reload.
    void swipeDeleteAnswers_data()
    {
        QTest::addColumn<int>("mode"); // 0 ok, 1 refused, 2 dropped
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("reloads");
        QTest::newRow("deleted") << 0 << QStringList{"已删除"} << 1;
        QTest::newRow("refused") << 1 << QStringList{"删除失败 !"} << 1;
        QTest::newRow("lost") << 2 << QStringList{} << 0;
    }
    void swipeDeleteAnswers()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, toasts);
        QFETCH(int, reloads);
        BankWorld world(QStringLiteral("/wrong-questions"));
        world.api().replyEnvelope("GET", kList, twelve());
        const QString path = QStringLiteral("/api/wrong-questions/3");
        if (mode == 2)
            world.api().dropOn("DELETE", path);
        else
            world.api().replyEnvelope("DELETE", path, QJsonValue(), mode == 0 ? 200 : 404, "x");
        WrongQuestionsScreenState state;
        QSignalSpy shown(&state, &WrongQuestionsScreenState::toastShown);
        bm::test::waitFor(state.loadQuestions());
        // No flight starts here: the call returns false and the flight list stays empty. The test
        // then calls the delete step directly.
        QVERIFY(!state.flyToDelete(3, QRectF(0, 0, 300, 80), false, QPointF(500, 20)));
        QCOMPARE(state.flights()->count(), 0);
        bm::test::waitFor(state.deleteAfterFlight(3));
        QCOMPARE(BankWorld::toasts(shown), toasts);
        QCOMPARE(world.paths("GET").size(), 1 + reloads);
    }

    void reviewThenReload()
    {
        BankWorld world(QStringLiteral("/wrong-questions"));
        world.api().replyEnvelope("GET", kList, twelve());
        world.api().replyEnvelope("PUT", "/api/wrong-questions/4/review", QJsonValue());
        WrongQuestionsScreenState state;
        bm::test::waitFor(state.loadQuestions());
        bm::test::waitFor(state.reviewQuestion(4));
        QCOMPARE(world.paths("PUT"), QStringList{"/api/wrong-questions/4/review"});
        QCOMPARE(world.paths("GET").size(), 2);
    }

    void manualAddKeepsItsPopupUntilTaken_data()
    {
        QTest::addColumn<int>("mode"); // 0 taken, 1 refused, 2 dropped, 3 raw answer with HTTP 200
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("saved");
        QTest::newRow("taken") << 0 << QByteArray() << true;
        // The envelope says success, so the question counts as saved even though the returned id
        // is no number. Treating this as a failure would keep the popup open and invite a second
        // save.
        QTest::newRow("taken, entry unreadable")
            << 3 << QByteArray(R"({"code":200,"message":"success","data":{"id":"x"}})") << true;
        QTest::newRow("refused") << 1 << QByteArray() << false;
        QTest::newRow("lost") << 2 << QByteArray() << false;
        // This row and the next three arrive with HTTP 200, yet none holds a complete envelope
        // with a success code, so the status alone must not count as saved.
        QTest::newRow("html page") << 3 << QByteArray("<html>502</html>") << false;
        QTest::newRow("json without envelope") << 3 << QByteArray(R"({"id":99})") << false;
        QTest::newRow("truncated json") << 3 << QByteArray("{\"code\":200,\"message\":\"succ") << false;
        QTest::newRow("empty body") << 3 << QByteArray() << false;
    }
    void manualAddKeepsItsPopupUntilTaken()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, raw);
        QFETCH(bool, saved);
        BankWorld world(QStringLiteral("/wrong-questions"));
        world.api().replyEnvelope("GET", kList, twelve());
        if (mode == 2)
            world.api().dropOn("POST", kList);
        else if (mode == 3)
            world.api().on("POST", kList, [raw](const FakeRequest &, FakeResponder r) { r.send(200, raw); });
        else
            world.api().replyEnvelope("POST", kList, mode == 0 ? QJsonValue(entry(99)) : QJsonValue(),
                                      mode == 0 ? 200 : 400, mode == 0 ? "success" : "内容过长");
        WrongQuestionsScreenState state;
        QSignalSpy closed(&state, &WrongQuestionsScreenState::manualSaved);
        QSignalSpy shown(&state, &WrongQuestionsScreenState::toastShown);
        // Four empty arguments stand for a form sent untouched, so the body has to match a default
        // draft. The list was not loaded before, so the single GET counted below comes from the
        // save.
        const bool ok = bm::test::waitFor(state.createManual({}, {}, {}, {}));
        QCOMPARE(ok, saved);
        QCOMPARE(closed.count(), saved ? 1 : 0);
        QJsonObject body;
        for (const auto &request : world.api().requestsTo(kList)) {
            if (request.method == "POST")
                body = request.json().toObject();
        }
        QCOMPARE(body, WrongQuestionDraft{}.toJson());
        // Comparing with the draft alone would follow any change of its defaults; these three
        // lines pin them: CONCEPT, an empty question text and 5 keys.
        QCOMPARE(body.value("errorType").toString(), QStringLiteral("CONCEPT"));
        QCOMPARE(body.value("questionContent").toString(), QString());
        QCOMPARE(body.keys().size(), 5);
        if (saved) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(world.paths("GET").size(), 1);
        } else {
            QCOMPARE(shown.count(), 1);
            QVERIFY(shown.at(0).at(1).toBool());
        }
        QVERIFY(!state.saving());
    }

    // No reply is registered and nothing is loaded beforehand, so the sheet has just the entry for
    // all courses.
    void courseSheetOffersTheSharedCourses()
    {
        BankWorld world(QStringLiteral("/wrong-questions"));
        WrongQuestionsScreenState state;
        state.showFilter();
        // Waiting for the labels first also makes sure a dialog is open before top() is
        // dereferenced.
        QTRY_COMPARE(BankWorld::actionLabels(), QStringList{"全部课程"});
        QCOMPARE(DialogStack::instance()->top()->title(), QStringLiteral("选择课程"));
    }
};

QTEST_MAIN(TestWrongQuestions)
#include "tst_wrong_questions.moc"
