// The profile panel's rules: the summary's growth bar and lines, the
// progress figures, the menu in both forms with and without the
// administrator's entry, the check-in squares, and the panel over the fake
// server (the summary's loading and failure, the check-in card).

#include "models/profile_records.h"
#include "providers/app_providers.h"
#include "shell/profile_panel/profile_menu.h"
#include "shell/profile_panel/profile_panel_state.h"
#include "support/screen_world.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Counts rows over all sections, so the menu test can check the total apart from how the rows are
// grouped.
int rowCount(const QList<ProfileMenuSection> &sections)
{
    int rows = 0;
    for (const ProfileMenuSection &s : sections)
        rows += int(s.items.size());
    return rows;
}

} // namespace

class TestProfilePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a summary as the server might send it, with the bar's fraction and the two
    // text lines expected from it.
    void growth_data()
    {
        QTest::addColumn<QJsonObject>("summary");
        QTest::addColumn<double>("growth");
        QTest::addColumn<QString>("expLine");
        QTest::addColumn<QString>("studyLine");
        // A missing expToNext counts as 300, so 150 gives 150/300 = 0.5. With no daily goal the
        // study line shows the minutes alone.
        QTest::newRow("no expToNext: against 300")
            << QJsonObject{{"expInLevel", 150}, {"todayMinutes", 25}, {"joinDays", 12}} << 0.5 << "经验 150/300"
            << "今日学习 25 分钟 · 已加入 12 天";
        // An explicit 0 is kept and not replaced by 300: the bar is 0.0 instead of a division by
        // zero, and the line still reads 40/0.
        QTest::newRow("expToNext 0: empty bar")
            << QJsonObject{{"expInLevel", 40}, {"expToNext", 0}} << 0.0 << "经验 40/0"
            << "今日学习 0 分钟 · 已加入 0 天";
        // 420/300 would be 1.4; the bar is capped at 1.0 while the text keeps the real numbers. A
        // daily goal of 0 counts as no goal.
        QTest::newRow("above the span: full bar, both numbers")
            << QJsonObject{{"expInLevel", 420}, {"expToNext", 300}, {"dailyGoalMinutes", 0}} << 1.0 << "经验 420/300"
            << "今日学习 0 分钟 · 已加入 0 天";
        // Truncation comes before the division: 30.9 and 120.2 become 30 and 120, giving 0.25,
        // where the raw values would give about 0.257. The 45.7 minutes become 45, shown against
        // the goal of 60.
        QTest::newRow("a daily goal, fractions truncated") << QJsonObject{{"expInLevel", 30.9},
                                                                          {"expToNext", 120.2},
                                                                          {"todayMinutes", 45.7},
                                                                          {"dailyGoalMinutes", 60},
                                                                          {"joinDays", 3}}
                                                           << 0.25 << "经验 30/120"
                                                           << "今日学习 45/60 分钟 · 已加入 3 天";
        // A string where a number belongs gives 0, a null expToNext gives 300, and a negative goal
        // is treated like none.
        QTest::newRow("mistyped keys take the defaults")
            << QJsonObject{{"expInLevel", "x"}, {"expToNext", QJsonValue()}, {"dailyGoalMinutes", -5}} << 0.0
            << "经验 0/300"
            << "今日学习 0 分钟 · 已加入 0 天";
    }
    void growth()
    {
        QFETCH(QJsonObject, summary);
        const ProfileSummary s = ProfileSummary::fromJson(summary);
        QFETCH(double, growth);
        // Doubles are compared with a relative tolerance, so the rows expecting 0.0 pass on an
        // exact zero and on nothing merely close to it.
        QCOMPARE(s.growth(), growth);
        QFETCH(QString, expLine);
        QCOMPARE(s.expLine(), expLine);
        QFETCH(QString, studyLine);
        QCOMPARE(s.studyLine(), studyLine);
    }

    void socialCountsAsText()
    {
        // The three forms a count can arrive in: a number, a string and null. The fourth count,
        // achievements, is left out altogether and must also read "0".
        const ProfileSummary s = ProfileSummary::fromJson(
            QJsonObject{{"partnerCount", 3}, {"followingCount", "12"}, {"followerCount", QJsonValue()}});
        QCOMPARE(s.partnerText, QStringLiteral("3"));
        QCOMPARE(s.followingText, QStringLiteral("12"));
        QCOMPARE(s.followerText, QStringLiteral("0"));
        QCOMPARE(s.achievementText, QStringLiteral("0"));
        // An array in place of the object does not throw; the summary falls back to its defaults.
        QCOMPARE(ProfileSummary::fromJson(QJsonArray{1, 2}).expToNext, 300);
    }

    void weekPercent_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("percent");
        // 0.456 is 45.6 percent and rounds up to 46, so truncation would fail this row.
        QTest::newRow("0.456") << 0.456 << qint64(46);
        // 0.125 is exact in binary, so the product is exactly 12.5 and really tests the tie:
        // rounding half to even would give 12.
        QTest::newRow("0.125: half away from zero") << 0.125 << qint64(13);
        QTest::newRow("0") << 0.0 << qint64(0);
        QTest::newRow("1") << 1.0 << qint64(100);
    }
    void weekPercent()
    {
        QFETCH(double, rate);
        QFETCH(qint64, percent);
        QCOMPARE(ProfilePanelState::percentOf(rate), percent);
    }

    void avatarInitial_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("initial");
        QTest::newRow("trimmed first") << "  小澄 "
                                       << "小";
        // Trimming leaves nothing, so the result must be an empty string and no attempt may be
        // made to take a first character.
        QTest::newRow("spaces only") << "   "
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        // Such a character takes two UTF-16 units in a QString; taking the first QChar would cut
        // it in half.
        QTest::newRow("a character beyond the BMP stays whole")
            << QString::fromUtf8("\xF0\x9F\x98\x80x") << QString::fromUtf8("\xF0\x9F\x98\x80");
    }
    void avatarInitial()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, initial);
        QCOMPARE(ProfilePanelState::avatarInitialOf(nickname), initial);
    }

    // An administrator gets one more row in both forms, but in a different place: the page adds a
    // fifth untitled section for it, while the drawer keeps its three groups and appends the row
    // to the last one.
    void menu_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("last");
        QTest::newRow("page") << false << false << QStringList{"", "", "", ""} << 12 << "帮助与反馈";
        QTest::newRow("page, administrator") << false << true << QStringList{"", "", "", "", ""} << 13 << "管理后台";
        QTest::newRow("drawer") << true << false << QStringList{"学习", "记录", "账户"} << 10 << "帮助与反馈";
        QTest::newRow("drawer, administrator")
            << true << true << QStringList{"学习", "记录", "账户"} << 11 << "管理后台";
    }
    void menu()
    {
        QFETCH(bool, compact);
        QFETCH(bool, admin);
        const QList<ProfileMenuSection> sections = ProfileMenuModel::sections(compact, admin);
        QStringList shown;
        for (const ProfileMenuSection &s : sections)
            shown << s.title;
        QFETCH(QStringList, titles);
        // Comparing the whole list fixes the number and order of the sections as well as their
        // titles. A mismatch returns here, so last() below is never called on an empty list.
        QCOMPARE(shown, titles);
        QFETCH(int, rows);
        QCOMPARE(rowCount(sections), rows);
        QFETCH(QString, last);
        QCOMPARE(sections.last().items.last().title, last);
        // The route is checked for administrators because a matching title alone would not show
        // that the row leads anywhere.
        if (admin)
            QCOMPARE(sections.last().items.last().route, QStringLiteral("/admin"));
    }

    void drawerGroups()
    {
        const QList<ProfileMenuSection> sections = ProfileMenuModel::sections(true, false);
        QStringList routes;
        for (const ProfileMenuItem &item : sections.at(1).items)
            routes << item.route;
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QCOMPARE(routes, (QStringList{"/check-in", "/notifications"}));
        // Five rows here and two in the second group leave three for the account group, matching
        // the ten rows the menu test expects of the drawer.
        QCOMPARE(sections.at(0).items.size(), 5);
        QCOMPARE(sections.at(2).items.first().route, QStringLiteral("/account/security"));
    }

    void checkInMonth()
    {
        const CheckInMonth m =
            CheckInMonth::fromJson(QJsonObject{{"daysInMonth", 31}, {"checkedDates", QJsonArray{3, 1, 1, 3.6, "x"}}});
        QCOMPARE(m.daysInMonth, 31);
        // The days come out sorted and without duplicates: 3, 1, 1 become 1, 3. The fraction 3.6
        // must not turn into day 4, and the string is skipped.
        QCOMPARE(m.checkedDays, (QList<int>{1, 3}));
        // A month never has more than 31 squares.
        QCOMPARE(CheckInMonth::fromJson(QJsonObject{{"daysInMonth", 1e12}}).daysInMonth, 31);
        // Unlike the profile summary, a calendar that is not an object is an error and does not
        // yield an empty month.
        QVERIFY_THROWS_EXCEPTION(std::exception, CheckInMonth::fromJson(QJsonArray{}));
    }

    // The page's form: the summary, the progress and this month's squares
    // from the server; the drawer's form loads no calendar.
    void panelOverTheServer()
    {
        ScreenWorld world(QStringLiteral("/profile"));
        ProviderContainer *c = ProviderContainer::instance();
        // The container is shared by the tests in this process; resetting the providers drops
        // earlier results, so the panel really starts in Loading.
        c->profileSummaryProvider()->reset();
        c->statisticsProvider()->reset();
        world.api().replyEnvelope("GET", QStringLiteral("/api/user/profile-summary"),
                                  QJsonObject{{"phoneMasked", "138****8000"}, {"expInLevel", 60}, {"partnerCount", 2}});
        world.api().replyEnvelope("GET", QStringLiteral("/api/statistics/overview"),
                                  QJsonObject{{"todayStudyMinutes", 0},
                                              {"weeklyStudyMinutes", 95},
                                              {"todayCompletedTasks", 0},
                                              {"todayTotalTasks", 0},
                                              {"weeklyCompletionRate", 0.456},
                                              {"streakDays", 2},
                                              {"monthlyStudyMinutes", 300}});
        // Day 1 is sent twice on purpose, so the title's count shows whether duplicates are
        // dropped.
        world.api().replyEnvelope("GET", QStringLiteral("/api/check-in/calendar"),
                                  QJsonObject{{"daysInMonth", 31}, {"checkedDates", QJsonArray{1, 1, 3}}});

        ProfilePanelState drawer;
        // The form is chosen before start(), because start() is what decides whether the calendar
        // is requested.
        drawer.setCompact(true);
        drawer.start();
        ProfilePanelState page;
        page.start();
        // Read straight after start(), before the waiting macros below run the event loop that
        // lets replies arrive.
        QCOMPARE(page.summaryPhase(), ProfilePanelState::Phase::Loading);
        QTRY_COMPARE(page.summaryPhase(), ProfilePanelState::Phase::Ready);
        QCOMPARE(page.subtitle(), QStringLiteral("138****8000"));
        QCOMPARE(page.summary().partnerText, QStringLiteral("2"));
        QTRY_COMPARE(page.statsPhase(), ProfilePanelState::Phase::Ready);
        QCOMPARE(page.todayValue(), QStringLiteral("0"));
        // With no tasks today the value is a plain 0, not a division by the zero total, and the
        // hint explains why.
        QCOMPARE(page.todayHint(), QStringLiteral("今天还没有任务"));
        // The rate 0.456 passes through the rounding tested in weekPercent and shows as 46.
        QCOMPARE(page.weekValue(), QStringLiteral("46"));
        QCOMPARE(page.weekHint(), QStringLiteral("本周学习 95 分钟"));
        QTRY_VERIFY(page.checkInShown());
        // The dates 1, 1, 3 count as two checked days.
        QCOMPARE(page.checkInTitle(), QStringLiteral("本月已打卡 2 天"));
        const QVariantList days = page.checkInDays();
        QCOMPARE(days.size(), 31);
        // The list is indexed from zero while days count from one: index 0 is day 1 and index 2 is
        // day 3, with the unchecked day 2 between them.
        QVERIFY(days.at(0).toBool() && !days.at(1).toBool() && days.at(2).toBool());
        // Two panels were started but one calendar request was made. This is checked after the
        // page's card is shown, so the page's own request is already in the count.
        QCOMPARE(world.paths("GET").count(QStringLiteral("/api/check-in/calendar")), 1);
        QVERIFY(!drawer.checkInLoaded());
    }

    // A failed summary: the subtitle falls back to the UID and the growth
    // block goes; a failed calendar keeps the card hidden; failed statistics
    // show their own phase.
    void failures()
    {
        ScreenWorld world(QStringLiteral("/profile"));
        ProviderContainer *c = ProviderContainer::instance();
        c->profileSummaryProvider()->reset();
        c->statisticsProvider()->reset();
        world.api().replyStatus("GET", QStringLiteral("/api/user/profile-summary"), 500);
        world.api().replyStatus("GET", QStringLiteral("/api/statistics/overview"), 500);
        world.api().replyStatus("GET", QStringLiteral("/api/check-in/calendar"), 500);
        ProfilePanelState page;
        page.start();
        QTRY_COMPARE(page.summaryPhase(), ProfilePanelState::Phase::Failed);
        QTRY_COMPARE(page.statsPhase(), ProfilePanelState::Phase::Failed);
        // A failed calendar still counts as loaded. Waiting for that first tells a card hidden by
        // the failure from one hidden because no answer has come yet.
        QTRY_VERIFY(page.checkInLoaded());
        QVERIFY(!page.checkInShown());
        // No profile fetched: "未登录" and no UID line.
        QCOMPARE(page.name(), QStringLiteral("未登录"));
        QCOMPARE(page.subtitle(), QString());
    }

    // Header, goal card and menu ask the drawer to close before the push;
    // the page's cells only push.
    void closesBeforeLeaving()
    {
        ScreenWorld world(QStringLiteral("/home"));
        ProfilePanelState drawer;
        drawer.setCompact(true);
        QStringList seen;
        // The slot runs directly inside the signal and notes where the router stands at that
        // moment, which is how the order of closing and pushing becomes visible.
        connect(&drawer, &ProfilePanelState::closeRequested, &drawer,
                [&] { seen << QStringLiteral("close@") + world.router.location(); });
        drawer.leaveTo(QStringLiteral("/settings"));
        // The noted location is still /home, so the close request came before the push to
        // /settings.
        QCOMPARE(seen, QStringList{QStringLiteral("close@/home")});
        QCOMPARE(world.router.location(), QStringLiteral("/settings"));
        drawer.open(QStringLiteral("/community/follow-list"), QVariantMap{{"type", "followers"}});
        // open() on the same compact panel pushes without asking to close, so the count stays at
        // the one request made by leaveTo().
        QCOMPARE(seen.size(), 1);
        QCOMPARE(world.router.location(), QStringLiteral("/community/follow-list"));
    }
};

QTEST_MAIN(TestProfilePanel)
#include "tst_profile_panel.moc"
