// The shell's rules by route and window width, the sidebar's texts and the
// window's start position: pure functions, table by table.
#include "models/home_records.h"
#include "platform/window_controls.h"
#include "shell/desktop_sidebar.h"
#include "shell/main_scaffold.h"

#include <QJsonObject>
#include <QTest>

using bm::DesktopSidebarState;
using bm::MainScaffoldState;
using bm::TrendDay;

class TestShellRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected width is a share of the content area, held between a floor and a cap and at
    // last cut to the area itself. The share is 0.96 for home, 0.98 for statistics, 0.88 for dazi
    // and cet and 0.78 for other pages. Home at 1280: 1280 - 254 = 1026, times 0.96 is 984.96.
    void pageWidth_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("width");
        // The content area is the window less the 254-px sidebar.
        QTest::newRow("home at 1280") << "/home" << 1280.0 << 984.96;
        QTest::newRow("home at 1440") << "/home" << 1440.0 << 1138.56;
        // 1746 * 0.96 = 1676.16 lies above the cap.
        QTest::newRow("home at 2000 hits 1240") << "/home" << 2000.0 << 1240.0;
        // 846 * 0.96 = 812.16 is raised to the floor of 880, which is wider than the area, so the
        // area decides. Cutting to the area therefore has to come after the floor.
        QTest::newRow("home at 1100: 880 exceeds the 846 area") << "/home" << 1100.0 << 846.0;
        // Home's rule holds for the exact path only, while community and cet pass theirs on to
        // their subpages, as the rows below show.
        QTest::newRow("a path under /home is not /home") << "/home/x" << 1280.0 << 800.28;
        QTest::newRow("other shell page") << "/question-banks" << 1280.0 << 800.28;
        // 846 * 0.78 = 659.88 is still above the floor; the row for 1000 below goes under it.
        QTest::newRow("other at 1100: floor 640") << "/tasks" << 1100.0 << 659.88;
        QTest::newRow("statistics") << "/statistics" << 1280.0 << 1005.48;
        QTest::newRow("statistics at 1100 fills the area") << "/statistics" << 1100.0 << 846.0;
        QTest::newRow("community fills") << "/community" << 1280.0 << 1026.0;
        QTest::newRow("community subpage fills") << "/community/user/3" << 1280.0 << 1026.0;
        QTest::newRow("focus fills") << "/focus" << 1280.0 << 1026.0;
        QTest::newRow("dazi") << "/dazi" << 1280.0 << 902.88;
        QTest::newRow("dazi floor 720 at 1100") << "/dazi" << 1100.0 << 744.48;
        QTest::newRow("cet") << "/cet/lesson/2" << 1440.0 << 1043.68;
        QTest::newRow("cet capped 1120") << "/cet" << 2000.0 << 1120.0;
        QTest::newRow("acheng: workbench, whole area") << "/acheng" << 1280.0 << 1026.0;
        // Each floor and cap reached (windows narrower than the minimum size
        // reach the floors).
        QTest::newRow("other reaches its floor 640") << "/tasks" << 1000.0 << 640.0;
        QTest::newRow("other reaches its cap 960") << "/tasks" << 2000.0 << 960.0;
        QTest::newRow("dazi reaches its floor 720") << "/dazi" << 1000.0 << 720.0;
        QTest::newRow("dazi reaches its cap 1120") << "/dazi" << 2000.0 << 1120.0;
        // At 1160 the area is 906 and 906 * 0.96 = 869.76, just under the floor. The area must be
        // wider than 880 here, or it would hide the floor.
        QTest::newRow("home reaches its floor 880") << "/home" << 1160.0 << 880.0;
        // 896 * 0.98 = 878.08, again just below the floor with an area that has room for it.
        QTest::newRow("statistics reaches its floor 880") << "/statistics" << 1150.0 << 880.0;
        QTest::newRow("statistics reaches its cap 1240") << "/statistics" << 2000.0 << 1240.0;
    }
    void pageWidth()
    {
        QFETCH(QString, path);
        QFETCH(double, window);
        QFETCH(double, width);
        // Compared with a tolerance, since shares such as 0.96 have no exact binary form. The
        // message prints the width that was computed.
        QVERIFY2(qAbs(MainScaffoldState::pageWidthFor(path, window) - width) < 1e-9,
                 qPrintable(QString::number(MainScaffoldState::pageWidthFor(path, window), 'f', 6)));
    }

    // Two answers that both end in the full area are kept apart: no limit at all for the
    // workbench, and the value kUnlimited for community pages. The width table cannot tell them
    // from each other.
    void limits()
    {
        QCOMPARE(MainScaffoldState::pageLimit(QStringLiteral("/acheng"), 1280), std::nullopt);
        QCOMPARE(MainScaffoldState::pageLimit(QStringLiteral("/community"), 1280),
                 std::optional<double>(MainScaffoldState::kUnlimited));
        // The limit itself, before the area caps it.
        QCOMPARE(*MainScaffoldState::pageLimit(QStringLiteral("/statistics"), 1100), 880.0);
    }

    // The index of the sidebar entry to highlight, or -1 when the path belongs to none of them.
    void currentIndex_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");
        QTest::newRow("home") << "/home" << 0;
        // Question banks have no index of their own and count as home, unlike tasks or courses,
        // which give -1.
        QTest::newRow("question banks highlight home") << "/question-banks" << 0;
        QTest::newRow("community") << "/community" << 1;
        QTest::newRow("community compose path") << "/community/follow-list" << 1;
        QTest::newRow("dazi") << "/dazi" << 1;
        QTest::newRow("acheng") << "/acheng" << 2;
        QTest::newRow("statistics") << "/statistics" << 3;
        QTest::newRow("course page") << "/courses/12" << -1;
        QTest::newRow("profile") << "/profile" << -1;
        QTest::newRow("tasks") << "/tasks" << -1;
        QTest::newRow("focus") << "/focus" << -1;
        QTest::newRow("cet") << "/cet/speaking" << -1;
        // An empty path counts as home, not as an unknown page.
        QTest::newRow("empty") << "" << 0;
    }
    void currentIndex()
    {
        QFETCH(QString, path);
        QFETCH(int, index);
        QCOMPARE(MainScaffoldState::currentIndex(path), index);
    }

    void frameTitle()
    {
        QCOMPARE(MainScaffoldState::titleFor(QStringLiteral("/acheng")), QStringLiteral("阿澄工作区"));
        // The workbench title is for the exact path; a path below it gets the general title.
        QCOMPARE(MainScaffoldState::titleFor(QStringLiteral("/acheng/x")), QStringLiteral("学习工作台"));
        QCOMPARE(MainScaffoldState::titleFor(QStringLiteral("/home")), QStringLiteral("学习工作台"));
    }

    void weeklyHours_data()
    {
        QTest::addColumn<QList<TrendDay>>("days");
        QTest::addColumn<QString>("text");
        // The days as the trend answer carries them.
        const auto day = [](const QJsonValue &minutes) {
            // Going through fromJson tests the parsing of studyMinutes together with the sum, so
            // the rows can hold null, missing and mistyped values.
            return TrendDay::fromJson(QJsonObject{{QStringLiteral("studyMinutes"), minutes}});
        };
        using Days = QList<TrendDay>;
        QTest::newRow("none") << Days{} << "0.0 小时";
        QTest::newRow("90 minutes") << Days{day(30), day(60)} << "1.5 小时";
        // 125 / 60 = 2.083, shown with one decimal as 2.1.
        QTest::newRow("125 minutes") << Days{day(125)} << "2.1 小时";
        QTest::newRow("null and missing add nothing")
            << Days{day(QJsonValue::Null), TrendDay::fromJson(QJsonObject{}), day(60)} << "1.0 小时";
        // The string "60" adds nothing, so only the 30 minutes count; read as a number it would
        // give 1.5.
        QTest::newRow("text is not a number") << Days{day(QStringLiteral("60")), day(30.0)} << "0.5 小时";
    }
    void weeklyHours()
    {
        QFETCH(QList<TrendDay>, days);
        QFETCH(QString, text);
        QCOMPARE(DesktopSidebarState::weeklyHoursText(days), text);
    }

    // Name, uid line and initial each have their own fallback, so one missing field leaves the
    // others as they are.
    void footer_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QVariant>("nickname");
        QTest::addColumn<QVariant>("uid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uidLine");
        QTest::addColumn<QString>("initial");
        const QVariant none;
        QTest::newRow("no user") << false << none << none << "Brenmoor 学生"
                                 << "Brenmoor 学生"
                                 << "B";
        QTest::newRow("full") << true << QVariant("小澄") << QVariant("100234") << "小澄"
                              << "UID 100234"
                              << "小";
        QTest::newRow("no uid") << true << QVariant("Ann") << none << "Ann"
                                << "Brenmoor 学生"
                                << "A";
        QTest::newRow("no nickname") << true << none << QVariant("7") << "Brenmoor 学生"
                                     << "UID 7"
                                     << "B";
        // An empty nickname is not a missing one: the name line stays empty, and only the initial
        // falls back to "B".
        QTest::newRow("empty nickname") << true << QVariant("") << QVariant("7") << ""
                                        << "UID 7"
                                        << "B";
        // A family emoji is one character made of seven code points.
        const QString family =
            QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
        // The initial has to be the whole emoji. The first QChar alone would be half of a
        // surrogate pair, and the first code point only one member of the family.
        QTest::newRow("grapheme") << true << QVariant(family + QStringLiteral("家")) << none
                                  << family + QStringLiteral("家") << "Brenmoor 学生" << family;
    }
    void footer()
    {
        QFETCH(bool, present);
        QFETCH(QVariant, nickname);
        QFETCH(QVariant, uid);
        QFETCH(QString, name);
        QFETCH(QString, uidLine);
        QFETCH(QString, initial);
        bm::ShellSources::User user;
        user.present = present;
        // An invalid QVariant leaves the field as the user object starts out, while an empty
        // string is valid and gets set. This keeps the "no nickname" and "empty nickname" rows
        // apart.
        if (nickname.isValid())
            user.nickname = nickname.toString();
        if (uid.isValid())
            user.uid = uid.toString();
        QCOMPARE(DesktopSidebarState::nameLineFor(user), name);
        QCOMPARE(DesktopSidebarState::uidLineFor(user), uidLine);
        QCOMPARE(DesktopSidebarState::initialFor(user.nickname), initial);
    }

    // Works on sources with no container bound: the counts are set by hand, and the badge has to
    // follow at once, without the event loop.
    void badgeSum()
    {
        bm::ShellSources sources;
        DesktopSidebarState state(&sources);
        QCOMPARE(state.communityBadge(), 0);
        sources.setPartnerUnread(3);
        sources.setCommunityUnread(8);
        QCOMPARE(state.communityBadge(), 11);
    }

    // In the first two rows the primary is the display without the pointer, so falling back to it
    // by mistake would be noticed. The expected corner is half of the space left over: on the left
    // display (1920 - 1440) / 2 = 240 and (1040 - 900) / 2 = 70.
    void centredWindow_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<int>("primary");
        QTest::addColumn<QRect>("expected");
        // Left display 1920x1080 with a 40-px task bar at the bottom; right
        // display 2560x1440 beside it.
        QTest::newRow("pointer on the left display") << QPoint(100, 100) << 1 << QRect(240, 70, 1440, 900);
        // Positions are in desktop coordinates, so the right display's own offset of 1920 is added
        // to (2560 - 1440) / 2 = 560.
        QTest::newRow("pointer on the right display") << QPoint(2000, 10) << 0 << QRect(1920 + 560, 270, 1440, 900);
        QTest::newRow("pointer on none: the primary") << QPoint(-50, -50) << 1 << QRect(1920 + 560, 270, 1440, 900);
    }
    void centredWindow()
    {
        QFETCH(QPoint, cursor);
        QFETCH(int, primary);
        QFETCH(QRect, expected);
        // Each entry holds the whole display and then the part left free by the task bar. Only the
        // left one differs, and centring on its whole height would give 90 instead of 70.
        const QList<bm::ScreenArea> screens{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                            {QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1440)}};
        QCOMPARE(bm::centredWindowRect(screens, primary, cursor, QSize(1440, 900)), expected);
    }
};

QTEST_GUILESS_MAIN(TestShellRules)
#include "tst_shell_rules.moc"
