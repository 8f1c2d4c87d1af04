// The stages and the dates of their next exams, on fixed days.

#include "screens/cet/cet_exam_calendar.h"

#include <QTest>

using namespace bm;

// Passes the day in as an argument throughout, so the results do not depend on the real date.
class TestCetCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nextExam_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("exam");
        QTest::addColumn<qint64>("days");
        // From 1 November it is 30 days to 1 December and 23 more to the 24th, which makes 53.
        QTest::newRow("KA in November") << "KA" << QDate(2033, 11, 1) << QDate(2033, 12, 24) << qint64(53);
        QTest::newRow("CET4 in November") << "CET4" << QDate(2029, 11, 1) << QDate(2029, 12, 8) << qint64(37);
        QTest::newRow("March aims at December") << "CET6" << QDate(2026, 3, 10) << QDate(2026, 12, 12) << qint64(277);
        QTest::newRow("the day before December's exam")
            << "BASIC" << QDate(2026, 12, 11) << QDate(2026, 12, 12) << qint64(1);
        // A CET exam day no longer counts as upcoming: from 12 December on, the target is the
        // second Saturday of next June, 182 days or 26 weeks later. Dates from earlier in the
        // year, such as March or 1 June, aim at December.
        QTest::newRow("on December's exam day: next June")
            << "CET4" << QDate(2026, 12, 12) << QDate(2027, 6, 12) << qint64(182);
        QTest::newRow("after December's exam") << "CET6" << QDate(2026, 12, 20) << QDate(2027, 6, 12) << qint64(174);
        QTest::newRow("June is never a target") << "CET4" << QDate(2026, 6, 1) << QDate(2026, 12, 12) << qint64(194);
        // KA differs here: its own exam day still counts, with 0 days left, and only the day after
        // moves on to next year's date.
        QTest::newRow("KA on its exam day") << "KA" << QDate(2026, 12, 19) << QDate(2026, 12, 19) << qint64(0);
        QTest::newRow("KA the day after") << "KA" << QDate(2026, 12, 20) << QDate(2027, 12, 18) << qint64(363);
        QTest::newRow("an unknown code counts like CET")
            << "XYZ" << QDate(2029, 11, 1) << QDate(2029, 12, 8) << qint64(37);
    }
    void nextExam()
    {
        QFETCH(QString, stage);
        QFETCH(QDate, today);
        QFETCH(QDate, exam);
        QFETCH(qint64, days);
        QCOMPARE(CetExamCalendar::nextExamDate(stage, today), exam);
        QCOMPARE(CetExamCalendar::daysToExam(stage, today), days);
    }

    void saturdays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("secondOfDecember");
        QTest::addColumn<QDate>("penultimate");
        // 2029: 1 December is a Saturday. 2033: 31 December is a Saturday.
        QTest::newRow("2029") << 2029 << QDate(2029, 12, 8) << QDate(2029, 12, 22);
        // The years cover the edges of the month. In 2033 the Saturdays are 3, 10, 17, 24 and 31,
        // so the last but one is the 24th, its latest possible day. In 2026 they are 5, 12, 19 and
        // 26, which gives the 19th.
        QTest::newRow("2033") << 2033 << QDate(2033, 12, 10) << QDate(2033, 12, 24);
        QTest::newRow("2026") << 2026 << QDate(2026, 12, 12) << QDate(2026, 12, 19);
        QTest::newRow("2028, 31 December a Sunday") << 2028 << QDate(2028, 12, 9) << QDate(2028, 12, 23);
    }
    void saturdays()
    {
        QFETCH(int, year);
        QFETCH(QDate, secondOfDecember);
        QFETCH(QDate, penultimate);
        QCOMPARE(CetExamCalendar::secondSaturday(year, 12), secondOfDecember);
        QCOMPARE(CetExamCalendar::penultimateSaturday(year), penultimate);
        // Qt counts Monday as 1, so 6 is Saturday. This checks the expected dates in the table
        // themselves.
        QCOMPARE(secondOfDecember.dayOfWeek(), 6);
        QCOMPARE(penultimate.dayOfWeek(), 6);
    }

    void stages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("index");
        // BASIC has a slogan for its caption and no countdown wording.
        QTest::newRow("BASIC") << "BASIC"
                               << "基础"
                               << "基础稳步走，过级不迷路" << 0;
        QTest::newRow("CET4") << "CET4"
                              << "四级"
                              << "距离 CET-4 还有" << 1;
        QTest::newRow("CET6") << "CET6"
                              << "六级"
                              << "距离 CET-6 还有" << 2;
        QTest::newRow("KA") << "KA"
                            << "考研"
                            << "距离 考研初试 还有" << 3;
        // An unknown code borrows the label and caption of CET6 but gets the index -1, so only the
        // index shows that it is unknown. Codes are matched with their case, which is why "cet4"
        // ends up here too.
        QTest::newRow("XYZ") << "XYZ"
                             << "六级"
                             << "距离 CET-6 还有" << -1;
        QTest::newRow("lower case") << "cet4"
                                    << "六级"
                                    << "距离 CET-6 还有" << -1;
    }
    void stages()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(int, index);
        QCOMPARE(CetStages::label(code), label);
        QCOMPARE(CetStages::caption(code), caption);
        QCOMPARE(CetStages::indexOf(code), index);
    }
};

// Runs with a core application only, as date and text checks need no window.
QTEST_GUILESS_MAIN(TestCetCalendar)
#include "tst_calendar.moc"
