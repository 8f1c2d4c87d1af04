// The page host's model: which layers the navigators show while the router
// goes, pushes and pops, and how long each transition keeps the layers it
// replaces, on virtual time.
#include "shell/page_stack.h"
#include "shell/routes.h"
#include "support/fake_clock.h"

#include <QAbstractItemModelTester>
#include <QTest>

using bm::AppRouter;
using bm::PageStackModel;

// The tests compare describe(), which lists the layers from bottom to top as name and phase:
// entering, leaving or shown. A replaced or popped layer stays in the model as leaving until its
// transition time has passed on the fake clock. The shell is one layer of the outer model and
// holds a nested model for its own pages.
class TestPageStack : public QObject
{
    Q_OBJECT

    struct World {
        // The model is declared after the router it follows, so it is destroyed first.
        bm::test::FakeClock clock;
        bool signedIn = true;
        AppRouter router{[this] { return signedIn; }};
        PageStackModel model;
        // Checks the model's signals and indexes on each change and reports a breach as a failure
        // of the running test.
        QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};

        // Searches from the top, because a leaving and an entering layer can be present together:
        // with LoginScreen at row 0 and the shell at row 1 it finds row 1. The result is null when
        // no layer is a shell.
        PageStackModel *shellPages() const
        {
            for (int i = model.rowCount() - 1; i >= 0; --i) {
                if (auto *nested = model.nestedAt(i))
                    return nested;
            }
            return nullptr;
        }
        // The key identifies a layer for as long as it lives. An unchanged key shows that the
        // layer was kept and not replaced by a new one of the same name.
        quint64 keyAt(int row) const { return model.data(model.index(row), PageStackModel::KeyRole).toULongLong(); }
        bool coveredAt(int row) const { return model.data(model.index(row), PageStackModel::CoveredRole).toBool(); }
    };

private Q_SLOTS:
    // The signed-out redirect turns /home into the login page. Here follow comes after the go, so
    // the model has to pick up the page that is already there.
    void signingInEntersTheShellOver680ms()
    {
        World w;
        w.signedIn = false;
        w.router.go(QStringLiteral("/home"));
        w.model.follow(&w.router);
        // The first page shows at once.
        QCOMPARE(w.model.describe(), QStringList{"LoginScreen:shown"});

        // Changing the flag moves nothing by itself; the redirect is asked again on the next go.
        w.signedIn = true;
        w.router.go(QStringLiteral("/home"));
        QCOMPARE(w.model.describe(), (QStringList{"LoginScreen:leaving", "shell:entering"}));
        QCOMPARE(w.model.data(w.model.index(1), PageStackModel::TransitionRole).toLongLong(), 680);
        // The page inside the new shell is shown from the start, since only the shell as a whole
        // has a transition.
        QCOMPARE(w.shellPages()->describe(), QStringList{"HomeScreen:shown"});
        QCOMPARE(w.shellPages()->topPath(), QStringLiteral("/home"));
        w.clock.advance(679);
        QCOMPARE(w.model.rowCount(), 2);
        w.clock.advance(1);
        QCOMPARE(w.model.describe(), QStringList{"shell:shown"});
    }

    // The shell below stays shown throughout, and only its covered flag changes: set once the page
    // above has fully entered, cleared as soon as that page starts to leave. The equal key at the
    // end proves it is the same shell layer as before.
    void pushAndPopAPageOverTheShell()
    {
        World w;
        w.model.follow(&w.router);
        w.router.go(QStringLiteral("/home"));
        const quint64 shellKey = w.keyAt(0);
        auto pushed = w.router.push(QStringLiteral("/settings"));
        QCOMPARE(w.model.describe(), (QStringList{"shell:shown", "SettingsScreen:entering"}));
        QVERIFY(!w.coveredAt(0)); // seen through the page as it fades in
        w.clock.advance(PageStackModel::kPageTransitionMs);
        QCOMPARE(w.model.describe(), (QStringList{"shell:shown", "SettingsScreen:shown"}));
        QVERIFY(w.coveredAt(0));

        w.router.pop();
        QCOMPARE(w.model.describe(), (QStringList{"shell:shown", "SettingsScreen:leaving"}));
        // Popped tells a page taken off the top from one that was replaced, which also ends up as
        // leaving.
        QVERIFY(w.model.data(w.model.index(1), PageStackModel::PoppedRole).toBool());
        QVERIFY(!w.coveredAt(0));
        w.clock.advance(PageStackModel::kPageTransitionMs);
        QCOMPARE(w.model.describe(), QStringList{"shell:shown"});
        QCOMPARE(w.keyAt(0), shellKey);
    }

    // Changing between shell pages runs its transition in the nested model only. The outer layer,
    // its key and the nested model's address all stay the same, so the scaffold around the pages
    // is not rebuilt.
    void goingInsideTheShellKeepsTheScaffold()
    {
        World w;
        w.model.follow(&w.router);
        w.router.go(QStringLiteral("/home"));
        const quint64 shellKey = w.keyAt(0);
        PageStackModel *pages = w.shellPages();
        QAbstractItemModelTester nestedTester(pages, QAbstractItemModelTester::FailureReportingMode::QtTest);

        w.router.go(QStringLiteral("/courses"));
        QCOMPARE(w.model.describe(), QStringList{"shell:shown"});
        QCOMPARE(w.keyAt(0), shellKey);
        QCOMPARE(w.shellPages(), pages);
        QCOMPARE(pages->describe(), (QStringList{"HomeScreen:leaving", "CourseListScreen:entering"}));
        // topPath names the new page at once, while the old one is still leaving.
        QCOMPARE(pages->topPath(), QStringLiteral("/courses"));
        w.clock.advance(PageStackModel::kPageTransitionMs);
        QCOMPARE(pages->describe(), QStringList{"CourseListScreen:shown"});

        // A shell page pushed from a shell page stacks inside the shell.
        auto pushed = w.router.push(QStringLiteral("/courses/12"));
        QCOMPARE(w.model.describe(), QStringList{"shell:shown"});
        // After a push the lower page stays shown, whereas the go above turned it to leaving.
        QCOMPARE(pages->describe(), (QStringList{"CourseListScreen:shown", "CourseDetailScreen:entering"}));
        QCOMPARE(pages->topPath(), QStringLiteral("/courses/12"));
    }

    // The shell goes as a replaced layer, so its popped flag stays false, and it is dropped after
    // the ordinary page transition.
    void signingOutReplacesTheShell()
    {
        World w;
        w.model.follow(&w.router);
        w.router.go(QStringLiteral("/home"));
        w.signedIn = false;
        w.router.go(QStringLiteral("/login"));
        QCOMPARE(w.model.describe(), (QStringList{"shell:leaving", "LoginScreen:entering"}));
        QVERIFY(!w.model.data(w.model.index(0), PageStackModel::PoppedRole).toBool());
        w.clock.advance(PageStackModel::kPageTransitionMs);
        QCOMPARE(w.model.describe(), QStringList{"LoginScreen:shown"});
    }

    // Two changes happen in one go: the outer model drops the pushed page, and the nested one
    // switches to /community without waiting for that page to leave.
    void goFromAPushedPageToTheShell()
    {
        World w;
        w.model.follow(&w.router);
        w.router.go(QStringLiteral("/home"));
        auto pushed = w.router.push(QStringLiteral("/notes"));
        w.clock.advance(PageStackModel::kPageTransitionMs);
        w.router.go(QStringLiteral("/community"));
        // The shell stays; the page above it leaves as if popped.
        QCOMPARE(w.model.describe(), (QStringList{"shell:shown", "NotesScreen:leaving"}));
        QCOMPARE(w.shellPages()->topPath(), QStringLiteral("/community"));
        w.clock.advance(PageStackModel::kPageTransitionMs);
        QCOMPARE(w.model.describe(), QStringList{"shell:shown"});
    }

    // Four changes come with no time between them and a fifth 100 ms later. Whatever layers pile
    // up, only the last target may remain, and no timer may be left running for a layer that is
    // already gone.
    void quickSuccessionSettles()
    {
        World w;
        w.model.follow(&w.router);
        w.router.go(QStringLiteral("/notes"));
        w.router.go(QStringLiteral("/home"));
        w.router.go(QStringLiteral("/settings"));
        w.router.go(QStringLiteral("/courses"));
        w.clock.advance(100);
        w.router.go(QStringLiteral("/nowhere"));
        w.clock.advance(1000);
        QCOMPARE(w.model.describe(), QStringList{"NotFoundPage:shown"});
        QCOMPARE(w.clock.activeTimerCount(), 0);
    }

    // A screen with its own file gets the arguments directly as properties. The placeholder gets
    // them wrapped in args beside the screen's name, so courseId 12 is not set as a property of
    // its own.
    void sources_data()
    {
        QTest::addColumn<QVariantMap>("page");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("own file") << QVariantMap{{"component", "NotFoundPage"}, {"args", QVariantMap{{"error", "x"}}}}
                                  << "qrc:/Brenmoor/Shell/NotFoundPage.qml" << QVariantMap{{"error", "x"}};
        // Any screen still waiting to be built opens the placeholder.
        const QString waiting = bm::screensNotBuilt().value(0, QStringLiteral("NotBuiltScreen"));
        QTest::newRow("placeholder") << QVariantMap{{"component", waiting}, {"args", QVariantMap{{"courseId", 12}}}}
                                     << "qrc:/Brenmoor/Shell/PlaceholderScreen.qml"
                                     << QVariantMap{{"screenName", waiting}, {"args", QVariantMap{{"courseId", 12}}}};
    }
    void sources()
    {
        QFETCH(QVariantMap, page);
        QFETCH(QString, source);
        QFETCH(QVariantMap, properties);
        QCOMPARE(PageStackModel::sourceFor(page.value("component").toString()), source);
        QCOMPARE(PageStackModel::propertiesFor(page), properties);
    }
};

QTEST_GUILESS_MAIN(TestPageStack)
#include "tst_page_stack.moc"
