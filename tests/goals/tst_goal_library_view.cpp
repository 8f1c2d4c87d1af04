// The goal course library page, driven with the mouse: the subject chips,
// an atom's row opening its study sheet, and "修改目标" opening the goal form
// with the stored profile.

#include "goal_world.h"
#include "screens/study/goal_library_state.h"
#include "support/quick_items.h"
#include "widgets/goal_form_sheet/goal_form_state.h"
#include "widgets/sheet_host.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

// The scenario is one long slot because each step starts from the page state the previous step
// left: the selected subject, the loaded atoms, a closed sheet. New steps must leave the sheet
// host empty again, as the count checks compare with exact numbers.
class TestGoalLibraryView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs in four stages: load the page, switch the subject, open an atom's sheet, open the goal
    // form. Each reply is registered before the click or load that asks for it.
    void pageDrivenByTheMouse()
    {
        // Declared first so that it is destroyed last, after the page, the window and the engine
        // that use its fakes.
        GoalWorld world;
        // The order of the subjects matters: the first one is the subject selected on load, and
        // the second one is what subjectChip_1 selects further down.
        world.api().replyEnvelope("GET", QStringLiteral("/api/study-profile"),
                                  QJsonObject{{"goalType", "EXAM_POSTGRAD"},
                                              {"school", "清华大学"},
                                              {"targetYear", "2027"},
                                              {"currentGrade", "大三"},
                                              {"subjects", QJsonArray{"高等数学", "英语"}}});
        world.api().replyEnvelope(
            "POST", QStringLiteral("/api/study/curriculum/today"),
            QJsonObject{{"plan", QJsonObject{{"totalAtoms", 4}, {"learnedAtoms", 1}, {"targetYear", 2027}}},
                        {"tasks", QJsonArray{}}});
        // Atom 8 carries no status, unlike atom 7, so a row must also appear for an atom without
        // one. The reply names no subject, and its atom 8 is looked up again after the switch to
        // the second chip.
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/study/curriculum"),
            QJsonArray{QJsonObject{{"id", 7}, {"chapter", "第一章"}, {"title", "极限"}, {"status", "LEARNED"}},
                       QJsonObject{{"id", 8}, {"chapter", "第一章"}, {"title", "连续"}}});

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        // Gathers QML warnings from loading to teardown. They are judged once at the end, so a
        // binding error in an otherwise passing step still fails the test.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        QQuickWindow window;
        window.resize(1000, 900);
        QQmlComponent component(&engine);
        // The alias lets the test reach the screen from the root object. The sheet layer sits in
        // the same scene because the goal form is later searched for under this window's content
        // item.
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { property alias page: page\n"
                          "  GoalLibraryScreen { id: page; anchors.fill: parent }\n"
                          "  SheetLayer {}\n ToastLayer {}\n}\n",
                          QUrl());
        // create() hands the object to the caller, and setParentItem below sets a visual parent,
        // not an owner. The unique_ptr is therefore what deletes the page.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *rootItem = qobject_cast<QQuickItem *>(root.get());
        rootItem->setParentItem(window.contentItem());
        // A plain Item has no size of its own, and the page fills its parent; without this the
        // rows and chips would have no area to click.
        rootItem->setSize(QSizeF(1000, 900));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *lib = root->property("page").value<QObject *>()->property("libraryState").value<GoalLibraryState *>();
        QVERIFY(lib);
        QQuickItem *content = window.contentItem();
        // A visible row shows that both the profile and the curriculum have arrived, so the
        // selected subject can be compared at once.
        QTRY_VERIFY(findItem(content, QStringLiteral("atomRow_7"), Visibility::VisibleOnly));
        QCOMPARE(lib->selectedSubject(), QStringLiteral("高等数学"));

        QVERIFY(clickItem(window, findItem(content, QStringLiteral("subjectChip_1"))));
        QTRY_COMPARE(lib->selectedSubject(), QStringLiteral("英语"));
        // Waits for the reload to end before a row is looked up, since the rows of the previous
        // subject carry the same object names.
        QTRY_VERIFY(!lib->loadingCurriculum());

        // An atom opens its study task in the study sheet.
        world.api().replyEnvelope("POST", QStringLiteral("/api/study/curriculum/8/study-task"),
                                  QJsonObject{{"task",
                                               QJsonObject{{"id", 90},
                                                           {"title", "连续"},
                                                           {"status", "TODO"},
                                                           {"taskType", "STUDY"},
                                                           {"priority", "MEDIUM"}}}});
        QQuickItem *row = nullptr;
        // The assignment inside the macro is evaluated on each try, so row keeps the item found by
        // the successful one.
        QTRY_VERIFY((row = findItem(content, QStringLiteral("atomRow_8"), Visibility::VisibleOnly)) != nullptr);
        QVERIFY(clickItem(window, row));
        QTRY_COMPARE_WITH_TIMEOUT(SheetHost::instance()->count(), 1, 10000);
        QCOMPARE(SheetHost::instance()->top()->component(), QStringLiteral("TaskStudySheet"));
        SheetHost::instance()->top()->dismiss();
        // The page must have finished with the dismissed sheet before the next click, or that
        // click would meet a page still busy opening.
        QTRY_VERIFY_WITH_TIMEOUT(!lib->opening(), 10000);

        // "修改目标": the form with the stored goal.
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("editGoalButton"))));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = findItem(content, QStringLiteral("goalFormSheet"))) != nullptr);
        auto *form = sheet->property("formState").value<GoalFormState *>();
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("编辑学习目标"));
        // The two stored subjects come back as one text joined with "、", one of the separators
        // SubjectList::split accepts.
        QCOMPARE(form->subjects(), QStringLiteral("高等数学、英语"));
        SheetHost::instance()->top()->dismiss();
        QTRY_COMPARE(SheetHost::instance()->count(), 0);

        // The page is deleted and its deferred deletions are run before the warnings are read, so
        // complaints raised during teardown count as well.
        root.reset();
        GoalWorld::settle();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestGoalLibraryView)
#include "tst_goal_library_view.moc"
