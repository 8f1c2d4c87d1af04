// The study-goal form on screen, driven with mouse and keys: opened through
// GoalFormSheet::show over a sheet layer, not dismissible (a tap outside and
// Escape leave it open), the school picked in the catalogue search sheet, the
// major picked, the exam code from the exam-option sheet, and saved.

#include "goal_world.h"
#include "support/quick_items.h"
#include "widgets/goal_form_sheet/catalog_search_state.h"
#include "widgets/goal_form_sheet/goal_form_sheet.h"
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

namespace {

// Result slot shared by the test body and the openForm coroutine. The test holds it through a
// shared_ptr because a failed check returns early, while the coroutine may still be waiting on the
// form and write here later.
struct Outcome {
    bool done = false;
    std::optional<bool> saved;
};

// The pointer is taken by value, so the coroutine frame holds its own reference to the outcome. A
// QCoro task starts running at the call and goes on after the returned Task is dropped, which is
// why the caller can ignore the result and drive the form meanwhile.
QCoro::Task<void> openForm(std::shared_ptr<Outcome> outcome)
{
    auto showing = GoalFormSheet::show(false, std::nullopt);
    outcome->saved = co_await std::move(showing);
    // Set after saved, so a test that sees done can read the result at once.
    outcome->done = true;
}

// Wraps the rows the way both catalogue endpoints answer; key is "schools" or "majors".
QJsonObject catalog(const QString &key, const QJsonArray &items)
{
    return {{key, items}, {"catalogYear", 2026}, {"available", true}};
}

} // namespace

class TestGoalFormView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formDrivenByTheMouse()
    {
        // The replies are registered before the form opens, so a request made while it is being
        // filled in already has its answer.
        GoalWorld world;
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/study-profile/catalog/schools"),
            catalog("schools", {QJsonObject{{"code", "10003"}, {"name", "清华大学"}, {"region", "北京"}}}));
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/study-profile/catalog/majors"),
            catalog("majors",
                    {QJsonObject{{"code", "081200"}, {"name", "计算机科学与技术"}, {"discipline", "计算机类"}}}));
        // Two options, so picking the first card is a real choice: 408 with three subjects against
        // 912 with one.
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/study-profile/catalog/exam-options"),
            QJsonObject{{"examOptions",
                         QJsonArray{QJsonObject{{"code", "408"}, {"subjects", QJsonArray{"英语一", "数学一", "408"}}},
                                    QJsonObject{{"code", "912"}, {"subjects", QJsonArray{"数学一"}}}}},
                        {"catalogYear", 2026},
                        {"available", true}});
        world.api().replyEnvelope("POST", QStringLiteral("/api/study-profile"), QJsonObject{});

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Gathers QML warnings during the run. A broken binding need not stop any step below, so
        // it is the check at the very end that turns one into a failure.
        QStringList warnings;
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        QQuickWindow window;
        window.resize(1000, 1000);
        QQmlComponent component(&engine);
        // The sheets are presented by the SheetLayer, so the form and the search sheets are looked
        // up from the window's content item and not from a component made here.
        component.setData("import QtQuick\nimport Brenmoor\nItem { SheetLayer {}\n ToastLayer {}\n}\n", QUrl());
        // The unique_ptr stays the owner: setParentItem below sets the visual parent, which does
        // not delete its children.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *rootItem = qobject_cast<QQuickItem *>(root.get());
        rootItem->setParentItem(window.contentItem());
        // A plain Item has no size of its own; it is given the window's size so the layers have an
        // area to fill.
        rootItem->setSize(QSizeF(1000, 1000));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem *content = window.contentItem();

        auto outcome = std::make_shared<Outcome>();
        // Returns as soon as the coroutine suspends, with the form still open.
        openForm(outcome);
        QQuickItem *sheet = nullptr;
        // The lookup sits inside the macro so that it is repeated on each poll until the sheet has
        // been created.
        QTRY_VERIFY((sheet = findItem(content, QStringLiteral("goalFormSheet"))) != nullptr);
        // The checks below read this state object rather than the texts on screen; the input still
        // goes through the window.
        auto *form = sheet->property("formState").value<GoalFormState *>();
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("先告诉阿澄你的目标"));

        // Not dismissible: the barrier above the sheet and Escape do nothing.
        drawFrame(window);
        // The frame drawn before this lays the sheet out, so that y = 10 in a window 1000 high
        // falls outside it.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(500, 10));
        QTest::keyClick(&window, Qt::Key_Escape);
        drawFrame(window);
        // The form is the one sheet open, and the coroutine has not resumed.
        QCOMPARE(SheetHost::instance()->count(), 1);
        QVERIFY(!outcome->done);

        // The school from the catalogue.
        QVERIFY(clickItem(window, findItem(sheet, QStringLiteral("goalSchoolField"))));
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = findItem(content, QStringLiteral("catalogSearchSheet"))) != nullptr);
        QQuickItem *row = nullptr;
        // The row appears once the catalogue answer has arrived, so it is polled for and must be
        // visible before it can be clicked.
        QTRY_VERIFY((row = findItem(search, QStringLiteral("catalogRow_0"), Visibility::VisibleOnly)) != nullptr);
        QVERIFY(clickItem(window, row));
        QTRY_COMPARE(form->schoolCode(), QStringLiteral("10003"));
        QCOMPARE(form->school(), QStringLiteral("清华大学"));
        QTRY_COMPARE(SheetHost::instance()->count(), 1);
        // The major search below uses the same object name. Without this wait its lookup could
        // return the school sheet that is still going away.
        QTRY_VERIFY(!findItem(content, QStringLiteral("catalogSearchSheet")));

        // The major: its discipline fills in and the exam options load.
        QVERIFY(clickItem(window, findItem(sheet, QStringLiteral("goalMajorField"))));
        QTRY_VERIFY((search = findItem(content, QStringLiteral("catalogSearchSheet"))) != nullptr);
        // Typing narrows the search after the pause.
        QQuickItem *query = findItem(search, QStringLiteral("catalogQuery"));
        QVERIFY(clickItem(window, query));
        QTRY_VERIFY(query->hasActiveFocus());
        QTest::keyClick(&window, Qt::Key_End);
        auto *searchState = search->property("searchState").value<CatalogSearchState *>();
        QVERIFY(searchState);
        // The search made on opening must be finished before the requests are counted, or it could
        // be mistaken for the typed one.
        QTRY_VERIFY(!searchState->searching());
        const int majorSearches = world.api().countTo(QStringLiteral("/api/study-profile/catalog/majors"));
        for (const char c : QByteArray("jisuan"))
            QTest::keyClick(&window, c);
        QTRY_COMPARE(searchState->query(), QStringLiteral("jisuan"));
        // The pause runs on the test clock, not in real time. It is advanced after the query holds
        // all six letters, so six key presses end in one request: the count grows by exactly 1.
        world.clock.advance(CatalogSearchState::debounceMs);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/study-profile/catalog/majors")), majorSearches + 1);
        // The list has to settle first, because the row found must belong to the narrowed result.
        QTRY_VERIFY(!searchState->searching());
        QTRY_VERIFY((row = findItem(search, QStringLiteral("catalogRow_0"), Visibility::VisibleOnly)) != nullptr);
        QVERIFY(clickItem(window, row));
        QTRY_COMPARE(form->majorCode(), QStringLiteral("081200"));
        QCOMPARE(form->discipline(), QStringLiteral("计算机类"));
        QTRY_VERIFY(!findItem(content, QStringLiteral("catalogSearchSheet")));
        QTRY_VERIFY(form->catalogCode());
        // The option sheet needs the loaded options, so the exam code field is not clicked before
        // this.
        QTRY_VERIFY(!form->loadingOptions());

        // The exam code from the option sheet fills the subjects.
        QVERIFY(clickItem(window, findItem(sheet, QStringLiteral("goalExamCodeField"))));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findItem(content, QStringLiteral("examOption_0"), Visibility::VisibleOnly)) != nullptr);
        drawFrame(window);
        QVERIFY(clickItem(window, card));
        QTRY_COMPARE(form->examCode(), QStringLiteral("408"));
        QTRY_VERIFY(!findItem(content, QStringLiteral("examOptionsSheet")));
        // The option's subjects were 英语一, 数学一 and 408. The first two are kept and 408 is spelled
        // out as its four papers, giving six names joined with 、.
        QCOMPARE(form->subjects(), QStringLiteral("英语一、数学一、数据结构、计算机组成原理、操作系统、计算机网络"));

        // A kind chip changes the kind only.
        QVERIFY(clickItem(window, findItem(sheet, QStringLiteral("goalKind_EXAM_CERT"))));
        QTRY_COMPARE(form->goalType(), QStringLiteral("EXAM_CERT"));
        QCOMPARE(form->school(), QStringLiteral("清华大学"));
        // Switched back so that the goal is saved with the kind it had before the detour.
        QVERIFY(clickItem(window, findItem(sheet, QStringLiteral("goalKind_EXAM_POSTGRAD"))));
        QTRY_COMPARE(form->goalType(), QStringLiteral("EXAM_POSTGRAD"));

        QVERIFY(clickItem(window, findItem(sheet, QStringLiteral("goalSaveButton"))));
        // Saving is complete when the coroutine resumes, which gets more time than the macro's
        // default five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000);
        QCOMPARE(outcome->saved, std::optional<bool>(true));
        QCOMPARE(SheetHost::instance()->count(), 0);
        // The last request to the profile path is the save; its body must carry the catalogue
        // codes picked above.
        const QJsonObject body = world.api().requestsTo(QStringLiteral("/api/study-profile")).last().json().toObject();
        QCOMPARE(body.value("schoolCode").toString(), QStringLiteral("10003"));
        QCOMPARE(body.value("examCode").toString(), QStringLiteral("408"));

        // The items are destroyed before the warnings are checked, so that bindings failing during
        // teardown are caught as well.
        root.reset();
        GoalWorld::settle();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestGoalFormView)
#include "tst_goal_form_view.moc"
