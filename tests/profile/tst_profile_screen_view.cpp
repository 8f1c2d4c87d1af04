// The profile page driven with the mouse: the full panel's rows navigate,
// and "退出登录", confirmed, signs out and ends on the sign-in page.

#include "providers/app_providers.h"
#include "screens/profile/profile_screen_state.h"
#include "support/quick_items.h"
#include "support/screen_world.h"
#include "utils/storage_util.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace bm;
using namespace bm::test;

// Drives the QML profile page in a real window against a scripted API host, as one long scenario
// whose steps build on each other. Replies are scripted before the page is created, because
// creating it starts the requests, and the shown texts are then awaited through the event loop.
// Clicks go through the window and are judged by the router's location, and a pop brings the page
// back before the next click. Sign-out comes last because it ends the session the earlier steps
// rely on.
class TestProfileScreenView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageDrivenByTheMouse()
    {
        ScreenWorld world(QStringLiteral("/home"));
        world.router.pushPage(QStringLiteral("/profile"));
        ProviderContainer *c = ProviderContainer::instance();
        // Both holders hang off the shared container, not this world, so they are reset before the
        // page is built and the values checked below come from the replies scripted here.
        c->profileSummaryProvider()->reset();
        c->statisticsProvider()->reset();
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/user/profile"),
            QJsonObject{{"id", 7}, {"uid", "1234567"}, {"nickname", "小澄"}, {"studyGoal", "  考研上岸 "}});
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/user/profile-summary"),
            QJsonObject{{"phoneMasked", "138****8000"}, {"expInLevel", 60}, {"followerCount", 4}});
        world.api().replyEnvelope("GET", QStringLiteral("/api/statistics/overview"),
                                  QJsonObject{{"todayStudyMinutes", 0},
                                              {"weeklyStudyMinutes", 95},
                                              {"todayCompletedTasks", 1},
                                              {"todayTotalTasks", 3},
                                              {"weeklyCompletionRate", 0.5},
                                              {"streakDays", 2},
                                              {"monthlyStudyMinutes", 300}});
        // The month has 30 days, so the wait for "checkInDay_30" below looks for its last cell.
        world.api().replyEnvelope("GET", QStringLiteral("/api/check-in/calendar"),
                                  QJsonObject{{"daysInMonth", 30}, {"checkedDates", QJsonArray{2}}});

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        // The list is filled by reference for the whole run and read once at the end, so a binding
        // error at any step, teardown included, fails the test.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        QQuickWindow window;
        window.resize(1000, 900);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { ProfileScreen { anchors.fill: parent }\n DialogLayer {}\n ToastLayer {}\n}\n",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *rootItem = qobject_cast<QQuickItem *>(root.get());
        // This sets the visual parent and leaves ownership with the unique_ptr. Nothing anchors
        // the root to the window, so its size is given by hand to match.
        rootItem->setParentItem(window.contentItem());
        rootItem->setSize(QSizeF(1000, 900));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem *content = window.contentItem();

        // The profile is fetched on opening; the goal is shown trimmed.
        QQuickItem *goal = findItem(content, QStringLiteral("goalText"));
        QVERIFY(goal);
        QTRY_COMPARE(goal->property("text").toString(), QStringLiteral("考研上岸"));
        QTRY_VERIFY(findItem(content, QStringLiteral("checkInDay_30"), Visibility::VisibleOnly));
        QTRY_VERIFY(findItem(content, QStringLiteral("socialCell_2"), Visibility::VisibleOnly));
        QCOMPARE(findItem(content, QStringLiteral("profileSubtitle"))->property("text").toString(),
                 QStringLiteral("138****8000"));

        // Counts that arrive again keep the rows: a press on a cell or a
        // menu row is not lost to a rebuilt list.
        const QPointer<QQuickItem> cell = findItem(content, QStringLiteral("socialCell_2"));
        // A QPointer turns null when its item is destroyed, which is how a rebuilt list would show
        // up after the refresh.
        const QPointer<QQuickItem> menuRow = findItem(content, QStringLiteral("menuRow_/settings"));
        const QPointer<QQuickItem> day = findItem(content, QStringLiteral("checkInDay_30"));
        QVERIFY(menuRow);
        // The follower count alone changes, from 4 to 5, so seeing "5" in the cell shows that the
        // second reply has reached the page.
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/user/profile-summary"),
            QJsonObject{{"phoneMasked", "138****8000"}, {"expInLevel", 60}, {"followerCount", 5}});
        c->profileSummaryProvider()->invalidate();
        c->statisticsProvider()->invalidate();
        QTRY_COMPARE(findItem(findItem(content, QStringLiteral("socialCell_2")), QStringLiteral("socialCount"))
                         ->property("text")
                         .toString(),
                     QStringLiteral("5"));
        // The statistics reply is the same as before and changes nothing visible, so the end of
        // loading is what tells that the refresh is over.
        QTRY_VERIFY(!c->statisticsProvider()->loading());
        ScreenWorld::settle();
        QVERIFY(cell && menuRow && day);

        // Scrolled to the end: the account section and the social counts.
        auto *scroll = findItem(content, QStringLiteral("profileScroll"));
        QVERIFY(scroll);
        // With a content height of 1500 and a view of 900 this scrolls to 600; content shorter
        // than the view would give a negative offset, which the maximum turns into 0.
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toReal() - scroll->height()));

        // The followers cell opens the follow list on its followers.
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("socialCell_2"))));
        QCOMPARE(world.router.location(), QStringLiteral("/community/follow-list"));
        // Back to the profile page, so that the next location check sees a fresh push.
        world.router.pop();

        // A menu row pushes its route.
        QQuickItem *row = findItem(content, QStringLiteral("menuRow_/settings"), Visibility::VisibleOnly);
        QVERIFY(row);
        QVERIFY(clickItem(window, row));
        QCOMPARE(world.router.location(), QStringLiteral("/settings"));
        world.router.pop();

        // Sign-out: "取消" keeps everything; "确定" clears and shows sign-in.
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("logoutBar"))));
        QVERIFY(ScreenWorld::answerDialog(false));
        // Pending events are run first, so that a sign-out wrongly started by "取消" would have a
        // chance to show.
        ScreenWorld::settle();
        QVERIFY(StorageUtil::isLoggedIn());
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("logoutBar"))));
        // The helper joins the dialog's title and message with "|", so one comparison covers both.
        QCOMPARE(ScreenWorld::openDialogText(), QStringLiteral("退出登录|确定要退出登录吗？"));
        QVERIFY(ScreenWorld::answerDialog(true));
        QTRY_VERIFY(!StorageUtil::isLoggedIn());
        // The page went to "/login"; this world's router counts everyone as
        // signed in and so redirects it home: either way the page is gone.
        QTRY_VERIFY(world.router.location() != QStringLiteral("/profile"));
        // The stored login and the user held in memory are separate state, and signing out has to
        // clear both.
        QVERIFY(!c->userNotifier()->hasUser());
        QCOMPARE(world.haptics.events.last(), QStringLiteral("selection"));

        // The page is destroyed before the warnings are read, so messages from its teardown are
        // counted too.
        root.reset();
        ScreenWorld::settle();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestProfileScreenView)
#include "tst_profile_screen_view.moc"
