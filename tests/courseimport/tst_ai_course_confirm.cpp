// The AI course confirmation's state: the start, the 2-s poll with its
// counting rule and limit, the cards (colour cycle, weekday names, credit),
// the selection in picking order, the import body and the success toast's
// count; and the text recognition preview that leads to it.

#include "api/transfer_count.h"
#include "import_world.h"
#include "models/course_generation.h"
#include "screens/course/ai_course_confirm_screen_state.h"
#include "screens/course/ocr_preview_screen_state.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// 7 is the recognition the page is opened for and 70 the generation that ConfirmFixture's start
// answer names. The addresses of the poll and the import are built from that answer, so the two
// numbers here and in the fixture belong together.
const QString kStart = QStringLiteral("/api/course-files/preview/7");
const QString kStatus = QStringLiteral("/api/course-files/generation/70");
const QString kConfirm = QStringLiteral("/api/course-files/confirm/70");

// Each course covers a different case: two slots, no slots at all, and a slot on day 9, which has
// no weekday name. The tests rely on this order, because a course's position is also its id in the
// selection.
QJsonArray threeCourses()
{
    return {ImportWorld::course(QStringLiteral("高等数学"), {ImportWorld::slot(1), ImportWorld::slot(3)}),
            ImportWorld::course(QStringLiteral("大学英语")),
            ImportWorld::course(QStringLiteral("数据结构"),
                                {ImportWorld::slot(9, QStringLiteral("14:00"), QStringLiteral("15:40"))})};
}

// The data of a status read that ends the poll with these courses.
QJsonObject completed(const QJsonArray &courses)
{
    return QJsonObject{{"status", "COMPLETED"}, {"courses", courses}};
}

// A confirmation page's state, opened for recognition 7, whose start answers
// with generation 70.
struct ConfirmFixture {
    // The world has to exist before the fixture and outlive it, so each test declares it first.
    // The start's answer is registered here; a test that needs another one registers it for the
    // same address afterwards, as errorStates does.
    explicit ConfirmFixture(ImportWorld &world)
    {
        world.api().replyEnvelope("POST", kStart, QJsonObject{{"generationId", 70}, {"status", "RUNNING"}});
        state.setOcrIdValue(7);
        state.setFileName(QStringLiteral("课表.xlsx"));
    }
    AiCourseConfirmScreenState state;
};

// Lets one poll run: the clock reaches the next read, which is answered.
bool pollOnce(ImportWorld &world, AiCourseConfirmScreenState &, int readsBefore)
{
    // Fires the tick that is armed for this moment. readsBefore is the number of status reads made
    // so far, and the wait wants exactly one more: with 2 it waits for 3, and a missing or an
    // extra read makes the function give false.
    world.clock.advance(AiCourseConfirmScreenState::pollIntervalMs);
    if (!QTest::qWaitFor([&] { return world.api().countTo(kStatus) == readsBefore + 1; }, 5000))
        return false;
    // The read has been answered and its step has ended (the next tick is
    // armed when it ends, so the clock may only move on after that).
    if (!QTest::qWaitFor([] { return transfersInFlight() == 0; }, 5000))
        return false;
    // No transfer in flight means that the answer is in, not that the state has dealt with it.
    // These rounds of the event loop let it finish and arm the next tick.
    for (int i = 0; i < 3; ++i)
        ScreenWorld::settle();
    return true;
}

} // namespace

class TestAiCourseConfirm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The colours repeat after six cards, and two neighbours in the cycle share one: 0 with 1, and
    // 3 with 4. So index 6 alone would not tell where the cycle starts again, but 8 does: 8 - 6 =
    // 2, which is the green of card 2.
    void looks_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("colour");
        QTest::newRow("0") << 0 << "#6b7fd7";
        QTest::newRow("1") << 1 << "#6b7fd7";
        QTest::newRow("2") << 2 << "#3e9b63";
        QTest::newRow("3") << 3 << "#c75b5b";
        QTest::newRow("4") << 4 << "#c75b5b";
        QTest::newRow("5") << 5 << "#5856d6";
        QTest::newRow("6 wraps") << 6 << "#6b7fd7";
        QTest::newRow("8 wraps") << 8 << "#3e9b63";
    }
    void looks()
    {
        QFETCH(int, index);
        QFETCH(QString, colour);
        // QColor::name() gives "#rrggbb" in lower case, so the expected texts have to be written
        // that way.
        QCOMPARE(AiCourseLook::colorFor(index).name(), colour);
    }

    // Days 1 to 7 run from Monday to Sunday. A day outside them gives an empty name, but the blank
    // before the times stays, so the text begins with it.
    void slotAndCreditTexts_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("Monday") << 1 << "周一 08:00-09:40";
        QTest::newRow("Sunday") << 7 << "周日 08:00-09:40";
        QTest::newRow("day 9: blank and times") << 9 << " 08:00-09:40";
        QTest::newRow("day 0") << 0 << " 08:00-09:40";
    }
    void slotAndCreditTexts()
    {
        QFETCH(int, day);
        QFETCH(QString, text);
        // The times are not set here: 08:00 and 09:40 are what an AiScheduleItem holds by default,
        // and the expected texts depend on that.
        AiScheduleItem slot;
        slot.dayOfWeek = day;
        QCOMPARE(AiCourseLook::slotText(slot), text);
        // The credit has one decimal even for a whole number, so 3 is shown as 3.0.
        QCOMPARE(AiCourseLook::creditText(3), QStringLiteral("3.0学分"));
        QCOMPARE(AiCourseLook::creditText(2.5), QStringLiteral("2.5学分"));
    }

    // The status reader: a status that is not text, or a course that cannot
    // be read, fails the whole read.
    void statusReader_data()
    {
        // Missing courses are read as none, and an empty object is a course too, which gives 2 in
        // the "completed" row. A value of the wrong type is different: it fails the read wherever
        // it stands, down to the day of a single slot. The course count is compared only for the
        // rows that can be read.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("courses");
        QTest::newRow("running") << QByteArray(R"({"status":"RUNNING"})") << true << 0;
        QTest::newRow("completed without courses") << QByteArray(R"({"status":"COMPLETED"})") << true << 0;
        QTest::newRow("completed") << QByteArray(R"({"status":"COMPLETED","courses":[{"name":"a"},{}]})") << true << 2;
        QTest::newRow("status a number") << QByteArray(R"({"status":3})") << false << 0;
        QTest::newRow("no status") << QByteArray(R"({"courses":[]})") << false << 0;
        QTest::newRow("course not an object") << QByteArray(R"({"status":"COMPLETED","courses":[1]})") << false << 0;
        QTest::newRow("slot day a text") << QByteArray(
            R"({"status":"COMPLETED","courses":[{"schedules":[{"dayOfWeek":"一"}]}]})")
                                         << false << 0;
        QTest::newRow("failed, reason a number") << QByteArray(R"({"status":"FAILED","error":5})") << false << 0;
    }
    void statusReader()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QFETCH(int, courses);
        // Taking the object here means that a row with broken JSON would arrive as an empty object
        // and fail for its missing status, so the rows have to be valid JSON to test what their
        // names say.
        const QJsonValue value = QJsonDocument::fromJson(json).object();
        // Both ways out are checked: reading a row that should fail breaks the first check, and a
        // ParseError for a good row breaks the one in the handler.
        try {
            const GenerationStatusModel status = GenerationStatusModel::fromJson(value);
            QVERIFY(reads);
            QCOMPARE(status.courses.size(), courses);
        } catch (const ParseError &) {
            QVERIFY(!reads);
        }
    }

    // Two running reads, then the courses: all selected in order, the first
    // read 2 s after the start.
    void pollShowsTheCourses()
    {
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        ConfirmFixture f(world);
        AiCourseConfirmScreenState &state = f.state;
        // The tester follows the model from before the first card is added and reports row signals
        // that do not match the model's content. It is declared after the fixture, so it goes
        // before the model it watches.
        QAbstractItemModelTester tester(state.courses());
        int reads = 0;
        // The handler counts its own calls: reads 1 and 2 say running and the third brings the
        // courses, about six seconds after the start on the fake clock.
        world.api().on("GET", kStatus, [&reads](const FakeRequest &, FakeResponder r) {
            ++reads;
            r.sendEnvelope(reads <= 2 ? QJsonObject{{"status", "RUNNING"}} : completed(threeCourses()));
        });
        // The wait ends when the start has been answered, not when the courses are there. The
        // state is still loading and now knows the generation to ask for.
        bm::test::waitFor(state.loadPreview());
        QVERIFY(state.loading());
        QCOMPARE(state.generationId(), std::optional<qint64>(70));
        // 1999 ms is one short of the interval, so no read may have been made; the next
        // millisecond brings the first one.
        world.clock.advance(1999);
        ScreenWorld::settle();
        QCOMPARE(world.api().countTo(kStatus), 0);
        world.clock.advance(1);
        QTRY_COMPARE(world.api().countTo(kStatus), 1);
        // The first read was reached by moving the clock in two parts, so the waits that pollOnce
        // does after its read are repeated here. Without them the clock could move on before the
        // next tick is armed.
        QVERIFY(QTest::qWaitFor([] { return transfersInFlight() == 0; }, 5000));
        for (int i = 0; i < 3; ++i)
            ScreenWorld::settle();
        QVERIFY(pollOnce(world, state, 1));
        QVERIFY(pollOnce(world, state, 2));
        QTRY_VERIFY(!state.loading());
        QVERIFY(!state.hasError());
        QCOMPARE(state.courseCount(), 3);
        // The ids are the positions in the list, and all courses start out selected in that order.
        QCOMPARE(state.selection().ids(), (QList<qint64>{0, 1, 2}));
        QVERIFY(state.allSelected());
        QCOMPARE(state.selectedText(), QStringLiteral("已选 3/3 门"));
        // The third course has its slot on day 9, so its text has no weekday and begins with a
        // blank; its position, 2, gives the green of the colour cycle.
        const QModelIndex third = state.courses()->index(2);
        QCOMPARE(third.data(AiCourseCardListModel::SlotTextsRole).toStringList(),
                 QStringList{QStringLiteral(" 14:00-15:40")});
        QCOMPARE(third.data(AiCourseCardListModel::CardColorRole).value<QColor>().name(), QStringLiteral("#3e9b63"));
        QVERIFY(!state.polling());
    }

    // Refused or empty status answers do not count: sixty of them, then the
    // courses.
    void refusedReadsDoNotCount()
    {
        // Thirty answers refuse with code 500 in the envelope and thirty more are accepted but
        // empty. As many running answers would end in the time-out, so reaching the courses on
        // read 61 shows that these were left out of the count.
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        ConfirmFixture f(world);
        AiCourseConfirmScreenState &state = f.state;
        int reads = 0;
        world.api().on("GET", kStatus, [&reads](const FakeRequest &, FakeResponder r) {
            ++reads;
            if (reads <= 30)
                r.sendEnvelope(QJsonValue(), 500, QStringLiteral("busy"));
            else if (reads <= 60)
                r.sendEnvelope(QJsonValue());
            else
                r.sendEnvelope(completed(threeCourses()));
        });
        bm::test::waitFor(state.loadPreview());
        // The index is also the number of reads already made, and it is printed when a round
        // fails.
        for (int i = 0; i < 61; ++i)
            QVERIFY2(pollOnce(world, state, i), qPrintable(QString::number(i)));
        QTRY_VERIFY(!state.loading());
        QVERIFY(!state.hasError());
        QCOMPARE(state.courseCount(), 3);
    }

    // Sixty running answers (or failed requests) end in the time-out, about
    // two minutes after the start.
    void runningReadsTimeOut_data()
    {
        // A request that fails with HTTP status 502 counts towards the limit like a running
        // answer. This differs from a refusal inside an envelope, which refusedReadsDoNotCount
        // shows is not counted.
        QTest::addColumn<bool>("dropped");
        QTest::newRow("running") << false;
        QTest::newRow("failed requests") << true;
    }
    void runningReadsTimeOut()
    {
        QFETCH(bool, dropped);
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        ConfirmFixture f(world);
        AiCourseConfirmScreenState &state = f.state;
        if (dropped)
            world.api().replyStatus("GET", kStatus, 502);
        else
            world.api().replyEnvelope("GET", kStatus, QJsonObject{{"status", "RUNNING"}});
        bm::test::waitFor(state.loadPreview());
        // Taken after the start has been answered, so the difference below holds only the polling:
        // 60 reads, 2000 ms apart, make 120000 ms. The match can be exact because the fake clock
        // moves only when the test moves it.
        const qint64 started = world.clock.monotonicMs();
        for (int i = 0; i < 60; ++i)
            QVERIFY2(pollOnce(world, state, i), qPrintable(QString::number(i)));
        QTRY_VERIFY(state.hasError());
        QCOMPARE(state.error(), QStringLiteral("解析超时，请重试"));
        QVERIFY(!state.loading());
        QCOMPARE(world.clock.monotonicMs() - started, 120000);
        // Five more intervals pass without another read, so the time-out has really ended the
        // poll.
        world.clock.advance(10000);
        ScreenWorld::settle();
        QCOMPARE(world.api().countTo(kStatus), 60);
    }

    // The start's and the poll's failures, and "重试" from the error state.
    void errorStates_data()
    {
        // The expected error is only the beginning of the text, because a lost request or a
        // missing id adds its own details after the colon. A failure that brings a reason shows
        // that reason; one without falls back to the fixed text.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        QTest::newRow("start refused") << "start-refused"
                                       << "识别记录不存在";
        QTest::newRow("start failed") << "start-failed"
                                      << "解析失败";
        QTest::newRow("start failed with reason") << "start-failed-reason"
                                                  << "文本为空";
        QTest::newRow("start without id") << "start-no-id"
                                          << "加载失败：";
        QTest::newRow("start lost") << "start-drop"
                                    << "加载失败：";
        QTest::newRow("poll failed") << "poll-failed"
                                     << "解析失败";
        QTest::newRow("poll failed with reason") << "poll-failed-reason"
                                                 << "没有课程表";
    }
    void errorStates()
    {
        QFETCH(QString, failure);
        QFETCH(QString, error);
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        ConfirmFixture f(world);
        AiCourseConfirmScreenState &state = f.state;
        if (failure == QLatin1String("start-refused"))
            world.api().replyEnvelope("POST", kStart, QJsonValue(), 404, QStringLiteral("识别记录不存在"));
        else if (failure == QLatin1String("start-failed"))
            world.api().replyEnvelope("POST", kStart, QJsonObject{{"status", "FAILED"}});
        else if (failure == QLatin1String("start-failed-reason"))
            world.api().replyEnvelope("POST", kStart,
                                      QJsonObject{{"status", "FAILED"}, {"error", QStringLiteral("文本为空")}});
        else if (failure == QLatin1String("start-no-id"))
            world.api().replyEnvelope("POST", kStart, QJsonObject{{"status", "RUNNING"}});
        else if (failure == QLatin1String("start-drop"))
            world.api().dropOn("POST", kStart);
        else if (failure == QLatin1String("poll-failed"))
            world.api().replyEnvelope("GET", kStatus, QJsonObject{{"status", "FAILED"}});
        else
            world.api().replyEnvelope("GET", kStatus,
                                      QJsonObject{{"status", "FAILED"}, {"error", QStringLiteral("没有课程表")}});
        bm::test::waitFor(state.loadPreview());
        // A failure of the start is already known at this point. The poll's failure arrives with
        // the first status read, so the clock has to move once for those rows.
        if (failure.startsWith(QLatin1String("poll")))
            QVERIFY(pollOnce(world, state, 0));
        QTRY_VERIFY(state.hasError());
        QVERIFY2(state.error().startsWith(error), qPrintable(state.error()));
        QVERIFY(!state.loading());
        QVERIFY(!state.polling());
        // "重试" starts from the beginning.
        world.api().replyEnvelope("POST", kStart, QJsonObject{{"generationId", 70}});
        // From here on both addresses give good answers, in place of whatever the row had set up.
        // The new start answer carries just the id, without a status.
        world.api().replyEnvelope("GET", kStatus, completed(threeCourses()));
        state.retry();
        // retry() is not waited for, so the test waits until the state polls again; moving the
        // clock earlier would find no tick armed.
        QTRY_VERIFY(state.polling());
        QVERIFY(!state.hasError());
        // The server's count of status reads goes on across the retry. The poll rows have already
        // made one, so pollOnce must wait for the second there and for the first in the start
        // rows.
        QVERIFY(pollOnce(world, state, failure.startsWith(QLatin1String("poll")) ? 1 : 0));
        QTRY_COMPARE(state.courseCount(), 3);
    }

    // A finished generation without courses is a state of its own: neither loading nor an error,
    // and with nothing to import.
    void completedWithoutCoursesIsEmpty()
    {
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        ConfirmFixture f(world);
        world.api().replyEnvelope("GET", kStatus, QJsonObject{{"status", "COMPLETED"}});
        bm::test::waitFor(f.state.loadPreview());
        QVERIFY(pollOnce(world, f.state, 0));
        QTRY_VERIFY(!f.state.loading());
        QVERIFY(f.state.empty());
        QVERIFY(!f.state.hasError());
        QVERIFY(!f.state.canConfirm());
    }

    // Neither state is given an id, and both have to report an error on their own, before any
    // request goes out.
    void openedWithoutAnIdAsksNothing()
    {
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        AiCourseConfirmScreenState state;
        bm::test::waitFor(state.loadPreview());
        QVERIFY(state.hasError());
        QVERIFY(world.api().requests().isEmpty());
        OcrPreviewScreenState preview;
        bm::test::waitFor(preview.startOcr());
        QVERIFY(preview.hasError());
        QVERIFY(world.api().requests().isEmpty());
    }

    // Deselecting course 0 and picking it again sends it last; a course
    // without slots has no "schedules"; the toast counts the answer's list,
    // or the selection when the answer has no data; then "/courses".
    void importBodyAndToast_data()
    {
        // The toast's number comes from the answer where it has data: a list of two gives 2, and
        // an object, which is not a list, gives 0. Without data the number of selected courses, 3,
        // is used.
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no data") << QJsonValue() << "成功导入 3 门课程";
        QTest::newRow("two created") << QJsonValue(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}})
                                     << "成功导入 2 门课程";
        QTest::newRow("data not a list") << QJsonValue(QJsonObject{{"id", 1}}) << "成功导入 0 门课程";
    }
    void importBodyAndToast()
    {
        QFETCH(QJsonValue, data);
        QFETCH(QString, toast);
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        ConfirmFixture f(world);
        AiCourseConfirmScreenState &state = f.state;
        world.api().replyEnvelope("GET", kStatus, completed(threeCourses()));
        world.api().replyEnvelope("POST", kConfirm, data);
        // A finished import is followed by a read of the course list, which needs an answer too;
        // the last line of the test waits for it.
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses"), QJsonObject{{"items", QJsonArray{}}});
        QSignalSpy toasts(&state, &AiCourseConfirmScreenState::toastShown);
        bm::test::waitFor(state.loadPreview());
        QVERIFY(pollOnce(world, state, 0));
        QTRY_COMPARE(state.courseCount(), 3);
        // Taking course 0 out leaves 1, 2, and picking it again puts it at the end, so the order
        // becomes 1, 2, 0 and not 0, 1, 2.
        state.toggleCourse(0);
        QVERIFY(!state.allSelected());
        state.toggleCourse(0);
        QCOMPARE(state.selection().ids(), (QList<qint64>{1, 2, 0}));
        bm::test::waitFor(state.runConfirm());
        QCOMPARE(world.haptics.events.last(), QStringLiteral("medium"));
        // The body is a bare JSON array in picking order. Entry 0 is therefore the course with id
        // 1, which has no slots, and entry 2 is the one with id 0 and its two slots.
        const QJsonArray body = QJsonDocument::fromJson(world.api().requestsTo(kConfirm).first().body).array();
        QCOMPARE(body.size(), 3);
        QCOMPARE(body.at(0).toObject().value("name").toString(), QStringLiteral("大学英语"));
        QVERIFY(!body.at(0).toObject().contains(QStringLiteral("schedules")));
        QCOMPARE(body.at(2).toObject().value("name").toString(), QStringLiteral("高等数学"));
        QCOMPARE(body.at(2).toObject().value("schedules").toArray().size(), 2);
        QCOMPARE(ScreenWorld::toasts(toasts), QStringList{toast});
        QCOMPARE(world.router.location(), QStringLiteral("/courses"));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/courses")), 1);
    }

    // A refusal shows the server's message with " !" behind it. A lost request shows a fixed
    // beginning followed by details, which is why the texts are compared by their start.
    void importFailuresKeepTheChoice_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << true << "课程已存在 !";
        QTest::newRow("lost") << false << "确认失败: ";
    }
    void importFailuresKeepTheChoice()
    {
        QFETCH(bool, refused);
        QFETCH(QString, toast);
        ImportWorld world(QStringLiteral("/courses/upload/confirm"));
        ConfirmFixture f(world);
        AiCourseConfirmScreenState &state = f.state;
        world.api().replyEnvelope("GET", kStatus, completed(threeCourses()));
        if (refused)
            world.api().replyEnvelope("POST", kConfirm, QJsonValue(), 409, QStringLiteral("课程已存在"));
        else
            world.api().dropOn("POST", kConfirm);
        QSignalSpy toasts(&state, &AiCourseConfirmScreenState::toastShown);
        bm::test::waitFor(state.loadPreview());
        QVERIFY(pollOnce(world, state, 0));
        QTRY_COMPARE(state.courseCount(), 3);
        // With nothing selected, runConfirm has to return without a request even when it is called
        // directly, past the button that canConfirm controls.
        state.deselectAll();
        QVERIFY(!state.canConfirm());
        bm::test::waitFor(state.runConfirm());
        QCOMPARE(world.api().countTo(kConfirm), 0);
        state.toggleCourse(2);
        bm::test::waitFor(state.runConfirm());
        // The first toast must already be the failure's, so the confirmation with an empty
        // selection has shown none.
        QVERIFY2(ScreenWorld::toasts(toasts).first().startsWith(toast),
                 qPrintable(ScreenWorld::toasts(toasts).first()));
        // Selection, cards and page stay as they were and the state is no longer confirming, so
        // the user can try again at once.
        QCOMPARE(state.selection().ids(), QList<qint64>{2});
        QCOMPARE(state.courseCount(), 3);
        QVERIFY(!state.confirming());
        QCOMPARE(world.router.location(), QStringLiteral("/courses/upload/confirm"));
    }

    // ---- the text recognition preview ----------------------------------------

    void previewLinesAndLength()
    {
        // Starts as true, so the false expected after the second call has to be written by
        // firstLines itself.
        bool cut = true;
        QStringList thirty;
        for (int i = 1; i <= 30; ++i)
            thirty << QStringLiteral("第%1行").arg(i);
        const QString shown = OcrPreviewScreenState::firstLines(thirty.join(QLatin1Char('\n')), 20, &cut);
        QVERIFY(cut);
        QCOMPARE(shown.split(QLatin1Char('\n')).size(), 20);
        QVERIFY(shown.endsWith(QStringLiteral("第20行")));
        // The newline at the end does not count as the start of a third line: two lines fit a
        // limit of 2, and the text comes back whole with its last newline.
        QCOMPARE(OcrPreviewScreenState::firstLines(QStringLiteral("a\nb\n"), 2, &cut), QStringLiteral("a\nb\n"));
        QVERIFY(!cut);

        ImportWorld world(QStringLiteral("/courses/upload/ocr"));
        // "𝔸" lies outside the Basic Multilingual Plane: two UTF-16 units.
        world.serveRecognition(5,
                               QJsonObject{{"ocrId", 8}, {"rawText", QStringLiteral("课表𝔸\n") + thirty.join('\n')}});
        OcrPreviewScreenState preview;
        preview.setFileIdValue(5);
        preview.setFileName(QStringLiteral("课表.xlsx"));
        bm::test::waitFor(preview.startOcr());
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("selection")});
        QVERIFY(preview.hasResult());
        // The length counts UTF-16 units. The first line has two characters, a pair for the letter
        // and the newline, which makes 5; the thirty lines with the newlines between them add 140,
        // so the text reads "145 字".
        QCOMPARE(preview.lengthText(), QString::number(5 + thirty.join('\n').size()) + QStringLiteral(" 字"));
        QVERIFY(preview.textCut());
        // The heading line takes the first of the twenty places, so the last line shown is number
        // 19, and the cut is marked with "…".
        QVERIFY(preview.shownText().endsWith(QStringLiteral("第19行…")));
        preview.goToPreview();
        QCOMPARE(world.router.location(), QStringLiteral("/courses/upload/confirm"));
        // The confirmation page gets the recognition's id and the file's name through the route's
        // extra map, so these two keys have to match on both sides.
        const QVariantMap extra = world.router.stack().last().state.extra.toMap();
        QCOMPARE(extra.value(QStringLiteral("ocrId")).toLongLong(), 8);
        QCOMPARE(extra.value(QStringLiteral("fileName")).toString(), QStringLiteral("课表.xlsx"));
    }

    void previewOutcomes_data()
    {
        // Having a result and being able to go on are separate. An answer without text is still a
        // result with an id and can lead on, while one with text but without an id is shown and
        // goes no further, since the generation is started for that id.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error"); // "" for a result
        QTest::addColumn<bool>("canGenerate");
        QTest::newRow("empty text") << "empty"
                                    << "" << true;
        QTest::newRow("no recognition id") << "no-id"
                                           << "" << false;
        QTest::newRow("failed") << "failed"
                                << "文件识别失败，请尝试使用其他格式的文件" << false;
        QTest::newRow("refused") << "refused"
                                 << "文件不存在" << false;
        QTest::newRow("lost") << "drop"
                              << "识别失败: " << false;
    }
    void previewOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(bool, canGenerate);
        ImportWorld world(QStringLiteral("/courses/upload/ocr"));
        // The same address that serveRecognition(5) answers. The last two rows need it directly,
        // because that helper can send neither a refusal nor a dropped connection.
        const QString path = QStringLiteral("/api/course-files/ocr/5");
        if (answer == QLatin1String("empty"))
            world.serveRecognition(5, QJsonObject{{"ocrId", 8}});
        else if (answer == QLatin1String("no-id"))
            world.serveRecognition(5, QJsonObject{{"rawText", "x"}});
        else if (answer == QLatin1String("failed"))
            world.serveRecognition(5, QJsonObject{{"status", "FAILED"}});
        else if (answer == QLatin1String("refused"))
            world.api().replyEnvelope("POST", path, QJsonValue(), 404, QStringLiteral("文件不存在"));
        else
            world.api().dropOn("POST", path);
        OcrPreviewScreenState preview;
        preview.setFileIdValue(5);
        bm::test::waitFor(preview.startOcr());
        QVERIFY(!preview.processing());
        if (error.isEmpty()) {
            QVERIFY(preview.hasResult());
            QVERIFY(!preview.hasError());
        } else {
            // Only the beginning is compared, as a lost request puts its details after the colon.
            QVERIFY2(preview.error().startsWith(error), qPrintable(preview.error()));
        }
        if (answer == QLatin1String("empty"))
            QCOMPARE(preview.lengthText(), QStringLiteral("0 字"));
        QCOMPARE(preview.canGenerate(), canGenerate);
        // Called in every row, also where it must not lead on: the method has to check for itself,
        // and the page may change exactly when canGenerate is true.
        preview.goToPreview();
        QCOMPARE(world.router.location() == QStringLiteral("/courses/upload/confirm"), canGenerate);
    }
};

QTEST_MAIN(TestAiCourseConfirm)
#include "tst_ai_course_confirm.moc"
