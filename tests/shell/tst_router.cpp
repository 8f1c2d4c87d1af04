/*
 * Drives bm::AppRouter without any window and checks which page a location ends on. Each router
 * gets a callback that answers whether someone is signed in; go and push run a location through
 * that answer and the route table, and the tests read the outcome back from pages(), location(),
 * usagePath() and redirectFor(). Most cases are data tables, so a new route or redirect is usually
 * covered by another row. The later tests follow the page stack over time: what a pushed page's
 * waiter receives, and what is left after pop or go.
 */
#include "shell/routes.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using bm::AppRouter;

// Qt Test runs each private slot as a test. A slot whose name ends in _data only fills the table
// for the slot named before the suffix, which then runs once per row.
class TestRouter : public QObject
{
    Q_OBJECT

    static QVariantMap top(const AppRouter &router) { return router.pages().last().toMap(); }

private Q_SLOTS:
    // One row is one call of go on a fresh router. The usage column holds the route's pattern, not
    // the location: "/courses/12" reports "/courses/:id", and a location that matches nothing
    // reports "/unknown".
    void table_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<bool>("shell");
        QTest::addColumn<QString>("usage");

        // An invalid QVariant stands for a location opened without an extra value.
        const QVariant none;
        QTest::newRow("signed out goes to login")
            << false << "/community/post/5" << none << "LoginScreen" << QVariantMap{} << false << "/login";
        QTest::newRow("signed in leaves login")
            << true << "/login" << none << "HomeScreen" << QVariantMap{} << true << "/home";
        QTest::newRow("register open when signed out")
            << false << "/register" << none << "RegisterScreen" << QVariantMap{} << false << "/register";
        // The code must arrive percent-decoded, so "a%2Bb" becomes "a+b", while the query is left
        // out of the usage path.
        QTest::newRow("reset code") << false << "/password-reset?code=a%2Bb" << none << "PasswordResetScreen"
                                    << QVariantMap{{"code", "a+b"}} << false << "/password-reset";
        // Without a query the code key is still passed, holding an empty string.
        QTest::newRow("reset without code") << false << "/password-reset" << none << "PasswordResetScreen"
                                            << QVariantMap{{"code", ""}} << false << "/password-reset";
        QTest::newRow("timetable") << true << "/courses/schedule" << none << "CourseScheduleScreen" << QVariantMap{}
                                   << true << "/courses/schedule";
        // "/courses/create" has the shape of "/courses/:id" too, with "create" as the id, so the
        // literal route has to win.
        QTest::newRow("create beats :id") << true << "/courses/create" << none << "CourseCreateEditScreen"
                                          << QVariantMap{{"course", QVariant()}} << true << "/courses/create";
        QTest::newRow("course detail") << true << "/courses/12" << none << "CourseDetailScreen"
                                       << QVariantMap{{"courseId", 12}} << true << "/courses/:id";
        // Editing opens the same component as creating; the extra courseId argument tells them
        // apart. With no extra value the course key is there but holds an invalid QVariant.
        QTest::newRow("course edit pattern")
            << true << "/courses/12/edit" << none << "CourseCreateEditScreen"
            << QVariantMap{{"course", QVariant()}, {"courseId", 12}} << true << "/courses/:id/edit";
        QTest::newRow("bank default name")
            << true << "/courses/3/bank" << none << "QuestionBankScreen"
            << QVariantMap{{"courseId", 3}, {"courseName", "课程题库"}} << true << "/courses/:id/bank";
        // The tab entry "ppt" of the extra turns into openPpt, and courseName falls back to its
        // default because the extra carries none.
        QTest::newRow("material slides") << true << "/courses/material/4" << QVariant(QVariantMap{{"tab", "ppt"}})
                                         << "MaterialViewerScreen"
                                         << QVariantMap{{"courseId", 4}, {"courseName", "智能讲义"}, {"openPpt", true}}
                                         << true << "/courses/material/:id";
        // A route that cannot do without its extra shows the missing-payload page, but usage still
        // names the route that was asked for.
        QTest::newRow("ocr needs extra") << true << "/courses/upload/ocr" << none << "MissingPayloadScreen"
                                         << QVariantMap{{"title", "识别预览"}} << true << "/courses/upload/ocr";
        // The fallback component is the same as in the row above, yet shell is false here: that
        // flag belongs to the route, not to the page shown in its place.
        QTest::newRow("plan preview needs extra") << true << "/plans/preview" << none << "MissingPayloadScreen"
                                                  << QVariantMap{{"title", "计划预览"}} << false << "/plans/preview";
        // Here a missing extra leads to another screen instead of the missing-payload page; the
        // usage path does not follow it to "/cet".
        QTest::newRow("cet practice without extra")
            << true << "/cet/practice" << none << "CetHomeScreen" << QVariantMap{} << true << "/cet/practice";
        // An id that is not a number is treated in three ways, depending on the route: this one
        // shows the missing-payload page, the lesson route below passes 0, and the question bank
        // route in the last row is not found at all.
        QTest::newRow("user id not a number") << true << "/community/user/abc" << none << "MissingPayloadScreen"
                                              << QVariantMap{{"title", "用户主页"}} << true << "/community/user/:id";
        QTest::newRow("lesson lenient") << true << "/cet/lesson/x" << none << "CetLessonScreen"
                                        << QVariantMap{{"lessonId", 0}} << true << "/cet/lesson/:id";
        QTest::newRow("dazi segment") << true << "/dazi" << none << "CommunityScreen"
                                      << QVariantMap{{"initialSegment", 1}} << true << "/dazi";
        // The number is cut, not rounded: 3.7 gives the token 3, where rounding would give 4.
        QTest::newRow("acheng signal") << true << "/acheng" << QVariant(3.7) << "AIChatScreen"
                                       << QVariantMap{{"tabMode", true}, {"selectLatestToken", 3}} << true << "/acheng";
        QTest::newRow("ai-chat text") << true << "/ai-chat"
                                      << QVariant(QVariantMap{{"text", "你好"}, {"sessionId", 9.0}}) << "AIChatScreen"
                                      << QVariantMap{{"tabMode", false}, {"text", "你好"}, {"sessionId", 9}} << false
                                      << "/ai-chat";
        QTest::newRow("not found") << true << "/nowhere" << none << "NotFoundPage" << QVariantMap{} << false
                                   << "/unknown";
        QTest::newRow("strict id not a number")
            << true << "/courses/abc/bank" << none << "NotFoundPage" << QVariantMap{} << false << "/unknown";
    }
    void table()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        QFETCH(QString, component);
        QFETCH(QVariantMap, args);
        QFETCH(bool, shell);
        QFETCH(QString, usage);
        AppRouter router([=] { return signedIn; });
        router.go(location, extra);
        const QVariantMap page = top(router);
        QCOMPARE(page.value("component").toString(), component);
        QCOMPARE(page.value("shell").toBool(), shell);
        // The not-found page's arguments are not compared with the row; its error text only has to
        // be there, so the wording may change freely.
        if (component != QLatin1String("NotFoundPage")) {
            const QVariantMap got = page.value("args").toMap();
            // The keys are compared first because the loop below cannot notice a missing one:
            // value() of an absent key is an invalid QVariant, which equals the expected value of
            // "course". QMap keeps its keys sorted, so their order in the row does not matter.
            QCOMPARE(got.keys(), args.keys());
            // Values may also agree as text, so a route may hand over an id as the number 12 or
            // the string "12".
            for (auto it = args.cbegin(); it != args.cend(); ++it)
                QVERIFY2(got.value(it.key()) == it.value() || got.value(it.key()).toString() == it.value().toString(),
                         qPrintable(it.key()));
        } else {
            QVERIFY(!page.value("args").toMap().value("error").toString().isEmpty());
        }
        QCOMPARE(router.usagePath(), std::optional<QString>(usage));
    }

    // The sign-in redirect over the whole table: a visitor reaches none of
    // the routes but the three sign-in pages, by going or by pushing; a
    // signed-in user is sent away from those three and from nothing else.
    void redirectCoversEveryRoute_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("signInPage");
        const QStringList signInPages{QStringLiteral("/login"), QStringLiteral("/register"),
                                      QStringLiteral("/password-reset")};
        for (const bm::RouteDef &route : AppRouter::routes()) {
            QStringList parts = route.pattern.split(QLatin1Char('/'));
            for (QString &part : parts) {
                if (part.startsWith(QLatin1Char(':')))
                    part = QStringLiteral("1");
            }
            QTest::newRow(qPrintable(route.pattern))
                << parts.join(QLatin1Char('/')) << signInPages.contains(route.pattern);
        }
        // Guards against a route table that has come out empty or much too short, with which the
        // test would pass after checking next to nothing.
        QVERIFY(AppRouter::routes().size() > 40);
    }
    void redirectCoversEveryRoute()
    {
        QFETCH(QString, location);
        QFETCH(bool, signInPage);
        {
            AppRouter visitor([] { return false; });
            visitor.go(location);
            QCOMPARE(visitor.pages().size(), 1);
            QCOMPARE(visitor.location(), signInPage ? location : QStringLiteral("/login"));
            // Back to a known page first, so that the push below starts from the login page
            // whatever the go above has left.
            visitor.go(QStringLiteral("/login"));
            visitor.pushPage(location);
            QCOMPARE(visitor.location(), signInPage ? location : QStringLiteral("/login"));
            if (!signInPage)
                QCOMPARE(top(visitor).value("component").toString(), QStringLiteral("LoginScreen"));
            // An empty string from redirectFor means the location may be opened as it is.
            QCOMPARE(visitor.redirectFor(location), signInPage ? QString() : QStringLiteral("/login"));
        }
        // The same locations with the answer turned round: now the three sign-in pages lead to
        // "/home" and the rest stay where they are.
        AppRouter user([] { return true; });
        user.go(location);
        QCOMPARE(user.redirectFor(location), signInPage ? QStringLiteral("/home") : QString());
        QCOMPARE(user.location(), signInPage ? QStringLiteral("/home") : location);
    }

    void failingSessionReadCountsAsSignedOut()
    {
        // The return type has to be written out, as a lambda that only throws would be deduced to
        // return void. The exception must not leave go, or the test fails.
        AppRouter router([]() -> bool { throw std::runtime_error("vault"); });
        router.go(QStringLiteral("/home"));
        QCOMPARE(top(router).value("component").toString(), QStringLiteral("LoginScreen"));
    }

    void initialLocation_data()
    {
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QString>("expected");
        // A null QByteArray means that the variable is removed, not set to an empty text.
        QTest::newRow("unset") << QByteArray() << "/home";
        QTest::newRow("timetable") << QByteArray("/courses/schedule") << "/courses/schedule";
        // A value that does not start with a slash is no location and gives the default.
        QTest::newRow("no slash") << QByteArray("courses") << "/home";
    }
    void initialLocation()
    {
        QFETCH(QByteArray, env);
        QFETCH(QString, expected);
        if (env.isNull())
            qunsetenv("BM_START");
        else
            qputenv("BM_START", env);
        QCOMPARE(AppRouter::initialLocation(), expected);
        // The environment belongs to the whole process, so the value is taken out again before
        // other tests run.
        qunsetenv("BM_START");
    }

    void pushCompletesWithPopResultAndReportsEachChange()
    {
        AppRouter router([] { return true; });
        QSignalSpy changes(&router, &AppRouter::changed);
        router.go(QStringLiteral("/home"));
        auto pushed = router.push(QStringLiteral("/settings"));
        QCOMPARE(router.usagePath(), std::optional<QString>(QStringLiteral("/settings")));
        QVERIFY(router.canPop());
        // The zero timer fires only when events are processed, so the pop comes after the test has
        // begun to wait for the pushed page.
        QTimer::singleShot(0, &router, [&] { router.pop(QVariant(true)); });
        QCOMPARE(bm::test::waitFor(std::move(pushed)), QVariant(true));
        QCOMPARE(router.usagePath(), std::optional<QString>(QStringLiteral("/home")));
        // One change each for go, push and pop.
        QCOMPARE(changes.count(), 3);
        QVERIFY(!router.pop()); // the last page stays
    }

    // A page removed by go still completes its push, with an invalid QVariant as the result, so
    // whoever waits for it is not left hanging.
    void goEndsPushedPages()
    {
        AppRouter router([] { return true; });
        router.go(QStringLiteral("/home"));
        auto pushed = router.push(QStringLiteral("/notes"));
        QTimer::singleShot(0, &router, [&] { router.go(QStringLiteral("/courses")); });
        QCOMPARE(bm::test::waitFor(std::move(pushed)), QVariant());
        QCOMPARE(router.stack().size(), 1);
    }

    void missingPayloadBackFallsBackToCourses()
    {
        AppRouter router([] { return true; });
        // go leaves a single page, so popOrGo has nothing to pop and must take its fallback
        // location.
        router.go(QStringLiteral("/courses/upload/confirm"));
        router.popOrGo(QStringLiteral("/courses"));
        QCOMPARE(router.location(), QStringLiteral("/courses"));
    }
};

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
