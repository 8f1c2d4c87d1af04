// The route table is the one place for what a route is: its screen, its
// usage module, its sidebar entry and page width. Every screen a route names
// exists in the QML module or is listed as not built yet, so a misspelt name
// fails here rather than silently opening the placeholder.
#include "services/route_table.h"
#include "services/usage_segment.h"
#include "shell/main_scaffold.h"
#include "shell/page_stack.h"
#include "shell/routes.h"
#include "utils/qml_components.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace bm;

namespace {

// An empty path means that the module has no such component. The tests hand this function to
// routeScreenProblems as its lookup.
bool inModule(const QString &screen)
{
    return !bm::qmlComponentPath(screen).isEmpty();
}

// A location that the row's pattern matches, ids as "1".
QString sampleLocation(const RouteDef &route)
{
    // Splitting /courses/:id gives an empty part, courses and :id. The empty first part restores
    // the leading slash on joining, so the result is /courses/1.
    QStringList parts = route.pattern.split(QLatin1Char('/'));
    for (QString &part : parts) {
        if (part.startsWith(QLatin1Char(':')))
            part = QStringLiteral("1");
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

// These tests hold the table against the code that works out the same facts by itself: the router,
// the usage modules, the scaffold and the page host. A new or changed row has to agree with all of
// them.
class TestRouteTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyScreenExistsOrIsListedAsNotBuilt()
    {
        // If the module's files could not be found, every screen would be reported as missing.
        // This check fails first and points to the real cause.
        QVERIFY(inModule(QStringLiteral("LoginScreen"))); // the module's files are visible here
        const QStringList problems = routeScreenProblems(routeTable(), screensNotBuilt(), inModule);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Each row has exactly one thing wrong, with the rest valid. The list of unbuilt screens is
    // checked both ways: a listed screen must not exist yet, and some route must name it.
    void problems_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("notBuilt");
        QTest::addColumn<QString>("problem");
        QTest::newRow("misspelt screen") << "/login"
                                         << "LoginScren" << QStringList() << "LoginScren does not exist";
        QTest::newRow("missing screen") << "/home"
                                        << "GhostScreen" << QStringList() << "GhostScreen does not exist";
        QTest::newRow("built but still listed")
            << "/login"
            << "LoginScreen" << QStringList{"LoginScreen"} << "LoginScreen is built";
        QTest::newRow("listed but no route")
            << "/login"
            << "LoginScreen" << QStringList{"LonelyScreen"} << "LonelyScreen is listed";
        QTest::newRow("no screen") << "/login"
                                   << "" << QStringList() << "/login: no screen";
    }
    void problems()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, screen);
        QFETCH(QStringList, notBuilt);
        QFETCH(QString, problem);
        RouteDef row;
        row.pattern = pattern;
        row.screen = screen;
        const QStringList found = routeScreenProblems({row}, notBuilt, inModule);
        // Exactly one problem: an empty screen name, for example, must not be reported as a
        // nonexistent screen too.
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().contains(problem), qPrintable(found.first()));
    }

    void workbenchScreenIsCheckedToo()
    {
        RouteDef row;
        row.pattern = QStringLiteral("/acheng");
        row.screen = QStringLiteral("LoginScreen");
        // The row's ordinary screen exists, so the one problem found can only come from this name.
        row.windowScreen = QStringLiteral("AchengWorkbenc");
        QCOMPARE(routeScreenProblems({row}, {}, inModule).size(), 1);
    }

    void patternsAreUniqueAndBuildersOpenOnlyTableScreens()
    {
        QSet<QString> patterns;
        QSet<QString> screens;
        // The screens are collected in a pass of their own, because a route may open a screen that
        // a later row names.
        for (const RouteDef &route : routeTable()) {
            QVERIFY2(!patterns.contains(route.pattern), qPrintable(route.pattern));
            patterns.insert(route.pattern);
            screens.insert(route.screen);
        }
        for (const RouteDef &route : routeTable()) {
            // Both a missing extra and an empty map are tried, as a route may choose its page by
            // what it is given.
            for (const QVariant &extra : {QVariant(), QVariant(QVariantMap{})}) {
                const RouteEntry entry = AppRouter::resolve(sampleLocation(route), extra);
                // The sample must come back to its own row. If another pattern matched it first,
                // that row could never be reached by such a location.
                QCOMPARE(entry.pattern, route.pattern);
                // A route may resolve without a page component, and then there is no screen to
                // check.
                if (!entry.page.component.isEmpty())
                    QVERIFY2(screens.contains(entry.page.component), qPrintable(entry.page.component));
            }
        }
    }

    void rowsCarryWhatTheOthersDerive()
    {
        for (const RouteDef &route : routeTable()) {
            const QString location = sampleLocation(route);
            // Usage modules go by the first segment: one module per segment.
            QCOMPARE(usageModuleFor(route.pattern), route.usageModule);
            // A module without a label of its own falls back to the general one, which only the
            // module "other" may carry. This catches a new module that was never given a label.
            QVERIFY2(route.usageModule == QLatin1String("other")
                         || usageModuleLabel(route.usageModule) != QStringLiteral("其他"),
                     qPrintable(route.usageModule));
            QCOMPARE(MainScaffoldState::currentIndex(location), route.sidebarIndex);
            // A row has a window screen exactly when the scaffold takes its location for a
            // workbench path, and such a row must also lie inside the shell.
            QCOMPARE(MainScaffoldState::isWorkbenchPath(location), !route.windowScreen.isEmpty());
            QVERIFY(route.windowScreen.isEmpty() || route.shell);
        }
        // The lookup ignores the query and a trailing slash, and an unknown path gives an empty
        // result rather than a default row.
        QCOMPARE(routeFor(QStringLiteral("/courses/12?tab=2"))->pattern, QStringLiteral("/courses/:id"));
        QCOMPARE(routeFor(QStringLiteral("/courses/12/")), routeFor(QStringLiteral("/courses/12")));
        QVERIFY(!routeFor(QStringLiteral("/nowhere")));
    }

    void notBuiltScreensOpenThePlaceholder()
    {
        // Every route's screen exists now; a name the module lacks still
        // opens the placeholder rather than failing to load.
        QCOMPARE(PageStackModel::sourceFor(QStringLiteral("NotBuiltScreen")),
                 QStringLiteral("qrc:/Brenmoor/Shell/PlaceholderScreen.qml"));
        // With nothing left on the list this loop checks nothing, which is why the made-up name
        // above is tested on its own.
        for (const QString &screen : screensNotBuilt())
            QCOMPARE(PageStackModel::sourceFor(screen), QStringLiteral("qrc:/Brenmoor/Shell/PlaceholderScreen.qml"));
        // The counter-check: a screen that exists resolves to its own file in its own folder, so
        // the placeholder is not simply returned for everything.
        QCOMPARE(PageStackModel::sourceFor(QStringLiteral("LoginScreen")),
                 QStringLiteral("qrc:/Brenmoor/Auth/LoginScreen.qml"));
    }
};

QTEST_GUILESS_MAIN(TestRouteTable)
#include "tst_route_table.moc"
