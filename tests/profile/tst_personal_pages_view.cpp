// The achievements page driven with the mouse: the summary of the badges,
// the refresh button fetching the overview again while the badges stay, and
// the back arrow.

#include "providers/app_providers.h"
#include "support/quick_items.h"
#include "support/screen_world.h"

#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Loads one QML type into a window of its own and collects the engine's warnings. Members are
// destroyed in reverse order, so the root object goes before the window and the engine it depends
// on.
struct Page {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    QStringList warnings;

    explicit Page(const QByteArray &qml)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Connected before the component is created, so warnings raised while loading are
        // collected too.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1000, 900);
        QQmlComponent component(&engine);
        // Wraps the given type in a plain Item that it fills; the size set on that outer item
        // below therefore becomes the size of the page.
        component.setData("import QtQuick\nimport Brenmoor\nItem { " + qml + " { anchors.fill: parent } }\n", QUrl());
        root.reset(component.create());
        // Creation gives null when the QML has an error; the root then stays null, which the test
        // checks first. The parent item only places the page in the window, while the root pointer
        // still owns it.
        if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(1000, 900));
        }
        window.show();
    }
    QQuickItem *item(const char *name) { return findItem(window.contentItem(), QString::fromLatin1(name)); }
};

} // namespace

class TestPersonalPagesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void achievements()
    {
        ScreenWorld world(QStringLiteral("/home"));
        // Pushed over "/home", so that the back arrow has a page to return to.
        world.router.pushPage(QStringLiteral("/achievements"));
        // The provider belongs to a container shared by the process, so any overview it holds is
        // dropped first.
        ProviderContainer::instance()->statisticsProvider()->reset();
        // A 7-day streak unlocks three badges, 10 hours two, the finished day one and the 0.7 week
        // one: 7 of 15, or 46.67 percent, shown as 46.
        world.api().replyEnvelope("GET", QStringLiteral("/api/statistics/overview"),
                                  QJsonObject{{"todayStudyMinutes", 0},
                                              {"weeklyStudyMinutes", 0},
                                              {"todayCompletedTasks", 1},
                                              {"todayTotalTasks", 1},
                                              {"weeklyCompletionRate", 0.7},
                                              {"streakDays", 7},
                                              {"totalStudyHours", 10},
                                              {"monthlyStudyMinutes", 0}});
        Page page("AchievementScreen");
        QVERIFY(page.root);
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QTRY_VERIFY(page.item("summaryCount") && page.item("summaryCount")->isVisible());
        QTRY_COMPARE(page.item("summaryCount")->property("text").toString(), QStringLiteral("7 / 15"));
        QCOMPARE(page.item("summaryPercent")->property("text").toString(), QStringLiteral("完成度 46%"));
        // Counted just before the click, so the check below asks for one more request whatever
        // loading the page has cost.
        const int before = world.api().countTo(QStringLiteral("/api/statistics/overview"));
        QVERIFY(clickItem(page.window, page.item("refreshButton")));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/statistics/overview")), before + 1);
        // The badges stay while the overview is fetched again.
        QVERIFY(page.item("summaryCount")->isVisible());
        QVERIFY(clickItem(page.window, page.item("backButton")));
        QCOMPARE(world.router.location(), QStringLiteral("/home"));
        // The page is destroyed and pending events are run before the warnings are read, so those
        // caused by tearing it down count as well.
        page.root.reset();
        ScreenWorld::settle();
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPersonalPagesView)
#include "tst_personal_pages_view.moc"
