// The home page as QML, driven through its items with the pointer: the wide
// layout in a desktop-sized window (hero, task rows, bell, quick actions)
// and the narrow layout in a small window (hero action, task link). With
// BM_SCREENSHOT_DIR set (and a real display) the pages are also saved as
// images there.

#include "home_world.h"
#include "screens/home/home_controller.h"
#include "support/quick_items.h"
#include "widgets/animation_controller.h"
#include "widgets/breathing.h"
#include "widgets/decorative_motion.h"

#include <QDir>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The home page in its own window.
struct Page {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    QStringList warnings;

    enum class Shown { Now, Later };

    explicit Page(QSize size, Shown shown = Shown::Now)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(size);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Home/HomeScreen.qml")));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(size));
        if (shown == Shown::Now)
            show();
    }

    void show()
    {
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    ~Page()
    {
        item.reset();
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    HomeController *home() const { return item->findChild<HomeController *>(); }
    // The status dot's breathing (the page's sections are made by a Repeater).
    DecorativeMotion *pulse() const
    {
        return bm::test::findInItems<DecorativeMotion>(item.get(), QStringLiteral("homePulse"));
    }
    QQuickItem *named(const QString &name) const
    {
        return bm::test::findItem(item.get(), name, Visibility::VisibleOnly);
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = named(name);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    bool click(const QString &name) { return bm::test::clickItem(window, named(name)); }
    // The home section an item belongs to (the one that runs its entrance).
    static QQuickItem *sectionOf(QQuickItem *found)
    {
        for (; found; found = found->parentItem()) {
            const QMetaObject *type = found->metaObject();
            if (type->indexOfProperty("begin") >= 0 && type->indexOfProperty("progress") >= 0)
                return found;
        }
        return nullptr;
    }
    qreal pageY(QQuickItem *found) const { return found->mapToItem(item.get(), QPointF()).y(); }
    void screenshot(const QString &name)
    {
        const QByteArray dir = qgetenv("BM_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        bm::test::drawFrame(window);
        window.grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    }
};

QJsonArray threeOpenTwoDone()
{
    return {
        HomeWorld::task(1, QStringLiteral("背诵六级核心词汇 50 个"), false, 30, QStringLiteral("大学英语")),
        HomeWorld::task(2, QStringLiteral("完成数据结构实验三"), false, 90, QString(), QStringLiteral("写实验报告")),
        HomeWorld::task(3, QStringLiteral("整理物理笔记"), false),
        HomeWorld::task(4, QStringLiteral("复习高数第九章"), true, 45),
        HomeWorld::task(5, QStringLiteral("六级听力"), true)};
}

} // namespace

class TestHomeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wideLayoutByPointer()
    {
        HomeWorld world;
        world.serveTasks(threeOpenTwoDone());
        world.serveUnread(7);
        world.serveStatistics(45, 150, 4);
        Page page(QSize(1280, 900));
        HomeController *home = page.home();
        QVERIFY(home);
        QTRY_VERIFY(page.named(QStringLiteral("homeTaskRow2")));
        world.clock.advance(2000); // entrances run out
        QVERIFY(page.named(QStringLiteral("homeWideLayout")));
        QVERIFY(page.named(QStringLiteral("homeTopBar")));
        QCOMPARE(page.text(QStringLiteral("homeHeroTaskLine")), QStringLiteral("今天还有 3 项任务 · 已完成 2"));
        QCOMPARE(page.text(QStringLiteral("homeHeroHeading")), QStringLiteral("本周第 3 天"));
        QCOMPARE(page.named(QStringLiteral("homeHeroClock"))->property("label").toString(),
                 QStringLiteral("现在 14:20"));
        QCOMPARE(page.text(QStringLiteral("homeTaskTitle0")), QStringLiteral("背诵六级核心词汇 50 个"));
        QVERIFY(!page.named(QStringLiteral("homeTaskRow3")));
        QCOMPARE(page.text(QStringLiteral("homeTasksDone")), QStringLiteral("已完成 2 件"));
        QCOMPARE(page.named(QStringLiteral("homeTaskLink"))->property("label").toString(),
                 QStringLiteral("开始下一件"));
        QVERIFY(!page.named(QStringLiteral("home-plan-action")));
        QTRY_COMPARE(page.text(QStringLiteral("homeBellCount")), QStringLiteral("7"));
        QCOMPARE(page.text(QStringLiteral("homeTopDate")), QStringLiteral("2026年1月7日 周三"));
        QCOMPARE(page.named(QStringLiteral("home-hero-entrance"))->opacity(), 1.0);
        page.screenshot(QStringLiteral("home-wide"));

        // The bell opens the notification centre above the home.
        QVERIFY(page.click(QStringLiteral("homeBell")));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/notifications"));
        world.router.pop();
        QTRY_COMPARE(world.router.location(), QStringLiteral("/home"));
        // "vu" replaces the home with the exam-English course.
        QVERIFY(page.click(QStringLiteral("homeQuickAction3")));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/cet"));
        QVERIFY(!world.router.canPop());
    }

    // The course row ends its placeholders: without courses an empty state
    // that leads to the course list; after a failed load the failure and
    // "重试", which loads again and shows the courses.
    void courseRowEndsItsPlaceholders()
    {
        HomeWorld world;
        Page page(QSize(1280, 2000));
        world.clock.advance(2000); // entrances run out
        QTRY_VERIFY(page.named(QStringLiteral("homeCourseEmpty")));
        QVERIFY(!page.named(QStringLiteral("homeCourseSkeletons")));
        QCOMPARE(page.text(QStringLiteral("homeCourseStateText")), QStringLiteral("还没有课程"));
        QVERIFY(page.click(QStringLiteral("homeCourseAdd")));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses"));
    }

    void courseRowFailureOffersRetry()
    {
        HomeWorld world;
        world.api().dropOn("GET", QStringLiteral("/api/courses"));
        Page page(QSize(1280, 2000));
        world.clock.advance(2000); // entrances run out
        QTRY_VERIFY(page.named(QStringLiteral("homeCourseError")));
        QVERIFY(!page.named(QStringLiteral("homeCourseSkeletons")));
        QCOMPARE(page.text(QStringLiteral("homeCourseStateText")), QStringLiteral("课程加载失败"));
        QJsonObject course = HomeWorld::course(9, QStringLiteral("数据结构"), QJsonValue(), {}, 29);
        world.serveCourses({course});
        QVERIFY(page.click(QStringLiteral("homeCourseRetry")));
        QTRY_VERIFY(page.named(QStringLiteral("homeCourseList")));
        QVERIFY(!page.named(QStringLiteral("homeCourseError")));
        QTRY_COMPARE(page.text(QStringLiteral("homeCoursePercent")), QStringLiteral("29%"));
    }

    // What lies below the fold at start is made once the first frame is on
    // screen, not before: in its place below what was drawn first, with its
    // data, and with its entrance still to run on the page's clock.
    void belowTheFoldComesAfterTheFirstFrame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("midEntranceMs");
        QTest::newRow("wide") << QSize(1280, 900) << "homeCourseList"
                              << "homeCoursePercent"
                              << "45%" << 350;
        QTest::newRow("narrow") << QSize(640, 800) << "homeClass0"
                                << "homeGoalStatus"
                                << "还没有目标课程，去课程库添加" << 700;
    }

    void belowTheFoldComesAfterTheFirstFrame()
    {
        QFETCH(QSize, size);
        QFETCH(QString, later);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, midEntranceMs);
        HomeWorld world;
        world.serveTasks(threeOpenTwoDone());
        world.serveCourses(
            {HomeWorld::course(1, QStringLiteral("高等数学"), QStringLiteral("#34C759"),
                               {HomeWorld::slot(3, QStringLiteral("10:00"), QStringLiteral("11:40"))}, 45)});
        Page page(size, Page::Shown::Later);
        // Every answer is in and the first frame is still to come.
        QTRY_VERIFY(page.named(QStringLiteral("homeTaskRow2")));
        QTRY_COMPARE(page.home()->property("courses").toList().size(), 1);
        HomeWorld::settle();
        QVERIFY(page.named(QStringLiteral("homeHeroHeading")));
        QVERIFY(!bm::test::findItem(page.item.get(), later));
        QVERIFY(!bm::test::findItem(page.item.get(), text));

        page.show();
        QTRY_VERIFY(page.named(later));
        QQuickItem *made = page.named(later);
        // Laid out in its place (the column places it on its next polish).
        QTRY_VERIFY(page.pageY(made) > page.pageY(page.named(QStringLiteral("homeTaskRow2"))));
        QTRY_COMPARE(page.text(text), expected);
        // The entrance has not run yet: the clock has not moved.
        QQuickItem *section = Page::sectionOf(made);
        QVERIFY(section);
        QCOMPARE(section->opacity(), 0.0);
        world.clock.advance(midEntranceMs);
        QVERIFY(section->opacity() > 0.0);
        QVERIFY(section->opacity() < 1.0);
        world.clock.advance(2000);
        QCOMPARE(section->opacity(), 1.0);

        // Made late, it still answers the mouse: the course card opens its
        // course (the wide row; the narrow part below the fold has no link
        // with this data).
        if (size.width() < 900)
            return;
        QQuickItem *scroll = page.named(QStringLiteral("homeScroll"));
        QVERIFY(scroll);
        const qreal bottom = scroll->property("contentHeight").toReal() - scroll->height();
        scroll->setProperty("contentY", std::max<qreal>(0, bottom));
        QVERIFY(page.click(text));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/1"));
    }

    void narrowLayoutOnlyDoneTasks()
    {
        HomeWorld world;
        world.serveTasks({HomeWorld::task(4, QStringLiteral("复习高数第九章"), true, 45)});
        Page page(QSize(640, 800));
        QTRY_VERIFY(page.named(QStringLiteral("homeTasksDone")));
        world.clock.advance(2000);
        QVERIFY(page.named(QStringLiteral("homeNarrowLayout")));
        QVERIFY(page.named(QStringLiteral("homeAppBar")));
        QVERIFY(!page.named(QStringLiteral("homeTaskRow0")));
        QVERIFY(!page.named(QStringLiteral("home-plan-action"))); // there is a task, done or not
        QCOMPARE(page.named(QStringLiteral("homeTaskLink"))->property("label").toString(),
                 QStringLiteral("去任务页看看"));
        page.screenshot(QStringLiteral("home-narrow"));
        QVERIFY(page.click(QStringLiteral("homeTaskLink")));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/tasks"));
    }

    void narrowLayoutWithoutTasksOffersToPlanTheDay()
    {
        HomeWorld world;
        Page page(QSize(640, 800));
        QTRY_VERIFY(page.named(QStringLiteral("home-plan-action")));
        world.clock.advance(2000);
        QVERIFY(page.named(QStringLiteral("homeMenuButton")));
        QVERIFY(!page.named(QStringLiteral("homeTasksDone")));
        QVERIFY(page.click(QStringLiteral("home-plan-action")));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/ai-chat"));
        QCOMPARE(world.router.stack().last().state.extra.toString(), QStringLiteral("帮我安排今日学习任务"));
    }

    // The status dot breathes only while shown: under another page its
    // ticks would go on changing an item nobody sees.
    void pulseRestsWhileHidden()
    {
        HomeWorld world;
        Page page(QSize(1280, 900));
        auto *pulse = page.pulse();
        QVERIFY(pulse);
        QVERIFY(pulse->isActive());
        page.item->setVisible(false);
        QVERIFY(!pulse->isActive());
        const double rested = pulse->time();
        world.clock.advance(1000);
        QCOMPARE(pulse->time(), rested);
        page.item->setVisible(true);
        QVERIFY(pulse->isActive());
        world.clock.advance(1000);
        QVERIFY(pulse->time() != rested);
    }

    void heroShowsAtOnceWithoutAnimations()
    {
        HomeWorld world;
        MotionSettings::overrideAnimationsDisabled(true);
        Page page(QSize(1280, 900));
        MotionSettings::overrideAnimationsDisabled(std::nullopt);
        QCOMPARE(page.named(QStringLiteral("home-hero-entrance"))->opacity(), 1.0);
        QVERIFY(page.named(QStringLiteral("home-hero-card")));
    }
};

QTEST_MAIN(TestHomeView)
#include "tst_view.moc"
