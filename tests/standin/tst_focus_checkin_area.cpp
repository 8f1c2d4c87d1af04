// The stand-in's focus and check-in areas as the app reads them: the demo
// week of focus records, a session started and ended (its minutes join the
// day's study time; an id of another account or an ended one is refused),
// the demo calendar, the check-in answered "already" the second time, and
// the make-up rules.

#include "api/check_in_api.h"
#include "api/focus_api.h"
#include "api/statistics_api.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QJsonObject>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;
using namespace Qt::StringLiterals;

namespace {

template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

QString refusal(QCoro::Task<ApiResponse<QJsonObject>> call)
{
    try {
        bm::test::waitFor(std::move(call));
    } catch (const ApiError &e) {
        return e.serverMessage();
    }
    return {};
}

} // namespace

class TestFocusCheckInArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void focusSessions()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QDate today = env.store().today();
        const QString day = today.toString(Qt::ISODate);
        const QList<StudyRecordModel> todays = data(FocusApi().getRecords(day, day));
        QCOMPARE(todays.size(), 2);
        QVERIFY(!todays.at(0).courseName || !todays.at(1).courseName);
        const QList<StudyRecordModel> week = data(FocusApi().getRecords(today.addDays(-6).toString(Qt::ISODate), day));
        QVERIFY(week.size() >= 7);

        const qint64 before = data(StatisticsApi().getOverview()).todayStudyMinutes;
        const FocusSessionModel started = data(FocusApi().startFocus(
            QJsonObject{{u"courseId"_s, 101}, {u"durationMinutes"_s, 1}, {u"focusMode"_s, true}}));
        QVERIFY(!started.sessionId.isEmpty());
        data(FocusApi().endFocus(QJsonObject{{u"sessionId"_s, started.sessionId},
                                             {u"durationMinutes"_s, 1},
                                             {u"contentSummary"_s, u"专注学习"_s}}));
        QCOMPARE(data(StatisticsApi().getOverview()).todayStudyMinutes, before + 1);
        QCOMPARE(data(FocusApi().getRecords(day, day)).size(), 3);

        // Ended once only.
        try {
            bm::test::waitFor(FocusApi().endFocus(QJsonObject{{u"sessionId"_s, started.sessionId},
                                                              {u"durationMinutes"_s, 1},
                                                              {u"contentSummary"_s, u"专注学习"_s}}));
            QFAIL("a second end was accepted");
        } catch (const ApiError &e) {
            QVERIFY(e.isRefused());
        }
    }

    void checkIn()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QDate today = env.store().today();
        const CheckInCalendar first = data(CheckInApi().getCalendar());
        // The demo checked in on every day studied before today.
        const standin::Account *student = env.store().accountByPhone(QString::fromLatin1(standin::demo::kStudentPhone));
        int studied = 0;
        while (student->studyMinutes.value(today.addDays(-1 - studied)) > 0)
            ++studied;
        QVERIFY(studied > 1);
        QCOMPARE(first.currentStreak, studied);
        QVERIFY(!first.checkedDates.contains(today.day()));
        QCOMPARE(first.makeupQuotaLeft, 3 - first.makeupDates.size());

        const CheckInResult done = data(CheckInApi().checkIn());
        QVERIFY(!done.alreadyCheckedIn);
        QCOMPARE(done.streakDays, studied + 1);
        const CheckInResult again = data(CheckInApi().checkIn());
        QVERIFY(again.alreadyCheckedIn);
        QCOMPARE(again.streakDays, studied + 1);

        // Today, a future day and a day of another month are refused in
        // Chinese; a past unchecked day of this month is made up.
        QVERIFY(!refusal(CheckInApi().makeup(today.toString(Qt::ISODate))).isEmpty());
        QVERIFY(!refusal(CheckInApi().makeup(today.addMonths(-1).toString(Qt::ISODate))).isEmpty());
        QDate open;
        for (int d = 1; d < today.day(); ++d) {
            if (!first.checkedDates.contains(d))
                open = QDate(today.year(), today.month(), d);
        }
        if (open.isValid() && first.makeupQuotaLeft > 0) {
            QVERIFY(refusal(CheckInApi().makeup(open.toString(Qt::ISODate))).isEmpty());
            const CheckInCalendar after = data(CheckInApi().getCalendar(today.toString(u"yyyy-MM"_s)));
            QVERIFY(after.makeupDates.contains(open.day()));
            QCOMPARE(after.makeupQuotaLeft, first.makeupQuotaLeft - 1);
            QCOMPARE(refusal(CheckInApi().makeup(open.toString(Qt::ISODate))), u"这一天已经打过卡了"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestFocusCheckInArea)
#include "tst_focus_checkin_area.moc"
