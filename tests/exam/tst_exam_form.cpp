// The exam form's state: the body it sends, the alert, refusals and lost
// requests, one save at a time, and where the pickers open.

#include "exam_world.h"
#include "screens/exam/exam_form_readings.h"
#include "screens/exam/exam_form_state.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Has a value for each field the form sends, plus a status and a course that it doesn't, so the
// editing test can tell kept, cleared and omitted fields apart.
ExamModel storedExam()
{
    return ExamModel::fromJson(QJsonObject{{"id", 42},
                                           {"name", "高数期中"},
                                           {"examDate", "2026-06-20"},
                                           {"examTime", "09:00"},
                                           {"endTime", "11:00"},
                                           {"location", "教一-101"},
                                           {"examType", "MIDTERM"},
                                           {"examCategory", "课程考试"},
                                           {"targetScore", "90"},
                                           {"notes", "闭卷"},
                                           {"status", "UPCOMING"},
                                           {"courseId", 3}});
}

QByteArray lastBody(ExamWorld &world, const QByteArray &method)
{
    const auto requests = world.api().requests();
    // Searched from the end, so the latest request with this method wins. With none the result is
    // empty and the caller's comparison fails.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (it->method == method)
            return it->body;
    }
    return {};
}

} // namespace

// Tests that use a form declare their ExamWorld first: the fake server and clock must be there
// before the form and are destroyed after it.
class TestExamForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addingWithNameAndDateOnly()
    {
        ExamWorld world;
        world.api().replyEnvelope("POST", QStringLiteral("/api/exams"), ExamWorld::exam(9, "期中"));
        ExamFormState form;
        QSignalSpy toasts(&form, &ExamFormState::toastShown);
        QSignalSpy saved(&form, &ExamFormState::saved);
        QCOMPARE(form.title(), QStringLiteral("添加考试"));
        QCOMPARE(form.examType(), QStringLiteral("OTHER"));
        form.setName(QStringLiteral("期中"));
        form.pickDate(2026, 6, 20);
        bm::test::waitFor(form.runSave());
        // Compared byte for byte, so the order of the keys counts too. An empty end time is still
        // sent as "", while an empty start time, location or note is left out.
        QCOMPARE(lastBody(world, "POST"),
                 QByteArray(R"({"name":"期中","examDate":"2026-06-20","endTime":"","examType":"OTHER"})"));
        QCOMPARE(ExamWorld::toasts(toasts), QStringList{QStringLiteral("考试已添加")});
        QCOMPARE(saved.size(), 1);
        QVERIFY(!form.saving());
        // Naming, picking the date and saving together give a single haptic event.
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("selection")});
    }

    void editingSendsTheFieldsAsTheyStand()
    {
        ExamWorld world;
        world.api().replyEnvelope("PUT", QStringLiteral("/api/exams/42"), ExamWorld::exam(42, "高数期中"));
        ExamFormState form;
        // Both calls are needed for an edit: setExam() brings the values and the id 42,
        // setEditing(true) the title and the PUT in place of a POST.
        form.setExam(storedExam());
        form.setEditing(true);
        QCOMPARE(form.title(), QStringLiteral("编辑考试"));
        QCOMPARE(form.time(), QStringLiteral("09:00"));
        form.setLocation(QString()); // cleared: no "location" key
        form.setTargetScore(QStringLiteral("85分"));
        form.setExamType(QStringLiteral("FINAL"));
        QSignalSpy toasts(&form, &ExamFormState::toastShown);
        bm::test::waitFor(form.runSave());
        // The score goes out as the text that was typed, with no attempt to read a number from it.
        // Status and course are part of the stored exam but not of the body.
        QCOMPARE(lastBody(world, "PUT"),
                 QByteArray(R"({"name":"高数期中","examDate":"2026-06-20","examTime":"09:00","endTime":"11:00",)"
                            R"("examType":"FINAL","examCategory":"课程考试","targetScore":"85分","notes":"闭卷"})"));
        QCOMPARE(ExamWorld::toasts(toasts), QStringList{QStringLiteral("考试已更新")});
    }

    void missingNameOrDateOnlyAlerts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withDate");
        // Each row lacks just one of the two, so a check that looked at only the name or only the
        // date would fail.
        QTest::newRow("no name") << "" << true;
        QTest::newRow("no date") << "期中" << false;
    }
    void missingNameOrDateOnlyAlerts()
    {
        QFETCH(QString, name);
        QFETCH(bool, withDate);
        ExamWorld world;
        ExamFormState form;
        form.setName(name);
        if (withDate)
            form.pickDate(2026, 6, 20);
        bm::test::waitFor(form.runSave());
        QCOMPARE(ExamWorld::openDialogText(), QStringLiteral("提示|请填写考试名称和日期"));
        // The check comes before any request, and the form is not left in its saving state, so the
        // user can fill in the field and save again.
        QVERIFY(world.api().requests().isEmpty());
        QVERIFY(!form.saving());
    }

    // A name of blanks is not trimmed away.
    void blankNamePasses()
    {
        ExamWorld world;
        world.api().replyEnvelope("POST", QStringLiteral("/api/exams"), ExamWorld::exam(9, "x"));
        ExamFormState form;
        form.setName(QStringLiteral("  "));
        form.pickDate(2026, 6, 20);
        bm::test::waitFor(form.runSave());
        QCOMPARE(world.paths("POST").size(), 1);
    }

    void failuresKeepTheForm_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("toast");
        // A refusal shows the server's own message with " !" added. For a lost request the column
        // stays empty, because the middle of that text depends on the network error and only its
        // start and end are checked.
        QTest::newRow("refused") << true << "名称重复 !";
        QTest::newRow("lost") << false << "";
    }
    void failuresKeepTheForm()
    {
        QFETCH(bool, refused);
        QFETCH(QString, toast);
        ExamWorld world;
        if (refused)
            world.api().replyEnvelope("POST", QStringLiteral("/api/exams"), QJsonValue(), 409,
                                      QStringLiteral("名称重复"));
        else
            world.api().dropOn("POST", QStringLiteral("/api/exams"));
        ExamFormState form;
        QSignalSpy toasts(&form, &ExamFormState::toastShown);
        QSignalSpy saved(&form, &ExamFormState::saved);
        form.setName(QStringLiteral("期中"));
        form.pickDate(2026, 6, 20);
        bm::test::waitFor(form.runSave());
        QCOMPARE(toasts.size(), 1);
        const QString shown = ExamWorld::toasts(toasts).first();
        if (refused)
            QCOMPARE(shown, toast);
        else
            QVERIFY2(shown.startsWith(QStringLiteral("保存失败: ")) && shown.endsWith(QStringLiteral(" !")),
                     qPrintable(shown));
        // No saved() signal on failure, so whoever listens for it does not treat the exam as
        // stored, and the name is still there for another try.
        QCOMPARE(saved.size(), 0);
        QVERIFY(!form.saving());
        QCOMPARE(form.name(), QStringLiteral("期中"));
    }

    void secondSaveWhileOneRunsDoesNothing()
    {
        ExamWorld world;
        // The request is never answered, which keeps the first save running for the rest of the
        // test.
        world.api().stall("POST", QStringLiteral("/api/exams"));
        ExamFormState form;
        form.setName(QStringLiteral("期中"));
        form.pickDate(2026, 6, 20);
        form.save();
        // save() returns without waiting, unlike the awaited runSave(), so the flag and the
        // request have to be polled for.
        QTRY_VERIFY(form.saving());
        QTRY_COMPARE(world.paths("POST").size(), 1);
        form.save();
        // Gives a wrongly sent second request the time to arrive; without it the count would be 1
        // simply because it was read too early.
        ExamWorld::settle();
        QCOMPARE(world.paths("POST").size(), 1);
    }

    void readings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opensOn"); // today is 2026-03-15
        QTest::newRow("a date") << "2026-06-20"
                                << "2026-06-20";
        QTest::newRow("a date and time") << "2026-06-20T08:00:00"
                                         << "2026-06-20";
        QTest::newRow("unreadable") << "下周五"
                                    << "2026-03-15";
        QTest::newRow("empty") << ""
                               << "2026-03-15";
        // A date that doesn't exist counts as unreadable and opens on today; it is not moved to
        // the nearest real day.
        QTest::newRow("no such day") << "2026-02-30"
                                     << "2026-03-15";
        QTest::newRow("before the range") << "2019-05-01"
                                          << "2020-01-01";
        // The last day of the range is the first of January 2030, not the end of that year.
        QTest::newRow("after the range") << "2031-12-31"
                                         << "2030-01-01";
    }
    void readings()
    {
        QFETCH(QString, text);
        QFETCH(QString, opensOn);
        // Today is passed in, so the table needs no fake clock.
        QCOMPARE(exam_form::dateText(exam_form::pickerOpenDay(text, QDate(2026, 3, 15))), opensOn);
    }

    void clockTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes"); // -1: not a clock time
        QTest::newRow("11:00") << "11:00" << 660;
        // The seconds are dropped: 11 x 60 is 660 with or without them.
        QTest::newRow("with seconds") << "11:00:30" << 660;
        QTest::newRow("one digit") << "8:05" << -1;
        QTest::newRow("25 hours") << "25:00" << -1;
        QTest::newRow("text") << "上午" << -1;
    }
    void clockTimes()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        const std::optional<QTime> t = exam_form::readClockTime(text);
        // -1 stands for an empty result and can't be mistaken for a time, as real ones run from 0
        // to 1439.
        QCOMPARE(t ? t->hour() * 60 + t->minute() : -1, minutes);
    }

    void pickersOpenAndWrite()
    {
        ExamWorld world;
        // Local time, set before the form exists, so that whatever it reads as now is 14:25 on 15
        // March 2026.
        world.clock.setNowMs(QDateTime(QDate(2026, 3, 15), QTime(14, 25)).toMSecsSinceEpoch());
        ExamFormState form;
        // The key is year x 10000 + month x 100 + day. With no date entered yet it is today's.
        QCOMPARE(form.dateOpenKey(), 20260315);
        form.pickTime(8, 5);
        // Padded to two digits, which matters because readClockTime() refuses "8:05".
        QCOMPARE(form.time(), QStringLiteral("08:05"));
        form.pickTime(19, 30);
        QCOMPARE(form.time(), QStringLiteral("19:30"));
        form.setExam(storedExam());
        form.setEditing(true);
        QCOMPARE(form.dateOpenKey(), 20260620);
        // The start picker always opens on the current time; the end picker
        // on its field's time.
        QCOMPARE(form.timeOpenMinutes(), 14 * 60 + 25);
        QCOMPARE(form.endTimeOpenMinutes(), 11 * 60);
        form.pickEndTime(12, 0);
        QCOMPARE(form.endTime(), QStringLiteral("12:00"));
        form.pickDate(2031, 1, 1); // outside the range: ignored
        // A pick outside the range leaves the date alone, whereas pickerOpenDay() moves such a
        // date to the nearest end of the range.
        QCOMPARE(form.date(), QStringLiteral("2026-06-20"));
    }
};

QTEST_MAIN(TestExamForm)
#include "tst_exam_form.moc"
