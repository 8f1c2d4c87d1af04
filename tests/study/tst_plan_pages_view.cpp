// The study-plan page and the plan preview as QML, driven with mouse and
// key events: select mode through the app bar, a card tapped, select-all,
// the tabs, the detail dialog, the generation sheet with a typed goal, the
// preview's adopt button, and long plans and texts listed in pieces.

#include "models/plan_content.h"
#include "screens/plan/plan_preview_controller.h"
#include "screens/plan/study_plan_controller.h"
#include "study_world.h"
#include "support/quick_items.h"
#include "support/wait_for.h"
#include "utils/qml_components.h"

#include <QDate>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

// One page of the module in its own window.
struct PageWindow {
    // Members die in reverse order, so the engine, declared first, outlives the window and the
    // objects made from it. The destructor drops root before that, while the warnings list the
    // handler writes to still exists.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    QStringList warnings; // the engine's, for the test to check

    PageWindow(const QString &file, const QVariantMap &properties = {})
    {
        engine.addImportPath(u"qrc:/"_s);
        // Connected before the component is made, so that warnings from loading the page are
        // caught too. The tests end by checking that the list is empty.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1100, 760);
        QQmlComponent component(&engine, QUrl(bm::qmlFileUrl(file)));
        // The properties are set before creation completes, so bindings and required properties
        // see them from the start; setting them on the finished object would be too late for
        // those.
        root.reset(component.createWithInitialProperties(properties));
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        // The page is an item, not a window: it shows once the window's content item is its visual
        // parent. That parent does not own it, root does, and it does not size it either, hence
        // setSize.
        auto *page = qobject_cast<QQuickItem *>(root.get());
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(1100, 760));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    ~PageWindow() { root.reset(); }

    // Looked up anew at each call, because a list makes and drops its rows as it scrolls, and a
    // kept pointer could go stale.
    QQuickItem *item(const QString &name) { return findItem(window.contentItem(), name, Visibility::VisibleOnly); }
    // Clicks the centre of the visible item `name`; false when there is none.
    bool click(const QString &name)
    {
        QQuickItem *target = nullptr;
        // Polls for up to three seconds, as the item may still be on its way after the last
        // action. The centre is worked out after that, in scene coordinates, which are the
        // window's own.
        if (!QTest::qWaitFor([&] { return (target = item(name)) != nullptr; }, 3000))
            return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
};

QJsonObject plan(qint64 id, const char *status)
{
    return {{u"id"_s, id},
            {u"goal"_s, u"计划 %1"_s.arg(id)},
            {u"status"_s, QString::fromLatin1(status)},
            {u"startDate"_s, u"2024-05-01"_s},
            {u"endDate"_s, u"2024-05-07"_s}};
}

// The items named `name` under `root`, visible or not.
int countItems(QQuickItem *root, const QString &name)
{
    // Unlike item(), this count includes hidden items, so rows that a list has made but does not
    // show still weigh against the limits in the tests.
    int n = root->objectName() == name ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        n += countItems(child, name);
    return n;
}

// About a megabyte of prose in lines, as an AI might answer.
QString megabyteOfLines()
{
    QString text;
    for (int i = 0; text.size() < 1'000'000; ++i)
        text += u"第 %1 行：每天先复习昨天的内容，再做两套练习题。Review, practice.\n"_s.arg(i);
    return text;
}

} // namespace

class TestPlanPagesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void studyPlanPageDrivenByTheMouse()
    {
        StudyWorld world;
        world.router.go(u"/plans"_s);
        // Plan 2 is the one COMPLETED plan, so tab 2 must leave it alone in the list, and tab 0
        // must bring back all three.
        const QJsonArray plans{plan(1, "ACTIVE"), plan(2, "COMPLETED"), plan(3, "ACTIVE")};
        world.api().replyEnvelope("GET", u"/api/plans"_s, QJsonObject{{u"items"_s, plans}, {u"total"_s, 3}});
        const QString rawPlan = megabyteOfLines();
        world.api().replyEnvelope("GET", u"/api/plans/1"_s,
                                  QJsonObject{{u"id"_s, 1},
                                              {u"goal"_s, u"计划 1"_s},
                                              {u"status"_s, u"ACTIVE"_s},
                                              {u"aiGeneratedContent"_s, rawPlan},
                                              {u"tasks"_s,
                                               QJsonArray{QJsonObject{{u"id"_s, 11},
                                                                      {u"taskTitle"_s, u"极限"_s},
                                                                      {u"scheduledDate"_s, u"2024-05-01"_s}}}}});
        // The list calls plan 3 ACTIVE and this reply ARCHIVED, so the "已归档" checked in the dialog
        // shows that the detail answer is used and not the list's entry.
        world.api().replyEnvelope("GET", u"/api/plans/3"_s,
                                  QJsonObject{{u"id"_s, 3}, {u"goal"_s, u"计划 3"_s}, {u"status"_s, u"ARCHIVED"_s}});
        world.api().replyEnvelope("POST", u"/api/ai/generate-plan"_s, QJsonValue(), 500, u"稍后再试"_s);
        PageWindow page(u"StudyPlanScreen.qml"_s);
        auto *state = page.root->property("planState").value<StudyPlanController *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        // Waited for apart from the load: the state can be done before the list has made its
        // cards, and the clicks need the cards.
        QTRY_VERIFY(page.item(u"planCard_3"_s));

        // Tabs.
        QVERIFY(page.click(u"planTab_2"_s));
        QTRY_COMPARE(state->plans()->shownIds(), QList<qint64>{2});
        QVERIFY(page.click(u"planTab_0"_s));
        QTRY_COMPARE(state->plans()->count(), 3);

        // Select mode through the app bar; a card; select-all; leaving.
        QVERIFY(page.click(u"planSelectButton"_s));
        QTRY_VERIFY(state->selectMode());
        // In select mode a tap picks the card. Plan 2 is picked first, yet select-all must give 1,
        // 2, 3, the order of the list.
        QVERIFY(page.click(u"planCard_2"_s));
        QTRY_COMPARE(state->selectedCount(), 1);
        QVERIFY(page.click(u"planSelectAllButton"_s));
        QTRY_COMPARE(state->selection().ids(), (QList<qint64>{1, 2, 3}));
        QVERIFY(page.click(u"planExitSelectButton"_s));
        QTRY_VERIFY(!state->selectMode());

        // The detail dialog of a card.
        QVERIFY(page.click(u"planCard_3"_s));
        QTRY_VERIFY(page.item(u"planDetailTitle"_s));
        QTRY_COMPARE(page.item(u"planDetailValue_状态"_s)->property("text").toString(), u"已归档"_s);
        QVERIFY(page.click(u"planDetailCloseButton"_s));
        // Waited for before the next card is clicked, as a dialog still open would lie over the
        // list and could take the click.
        QTRY_VERIFY(!state->detailOpen());

        // Long raw AI content in the dialog: only the pieces in sight are
        // made, and the tasks still follow the text.
        QVERIFY(page.click(u"planCard_1"_s));
        QTRY_VERIFY(page.item(u"planDetailRaw_0"_s));
        // A megabyte gives pieces in the hundreds, so fewer than ten text items means that the
        // rows are made on demand.
        QVERIFY(countItems(page.window.contentItem(), u"planDetailRawText"_s) < 10);
        QCOMPARE(findItem(page.item(u"planDetailRaw_0"_s), u"planDetailRawText"_s)->property("text").toString(),
                 PlanContentParser::rawPieces(rawPlan).first());
        // The tasks come after the text in the same body, so their group is not made until the
        // view is at the end. Finding it is not enough: the check on its centre also wants it
        // above the window's lower edge.
        QVERIFY(QMetaObject::invokeMethod(page.item(u"planDetailBody"_s), "positionViewAtEnd"));
        QTRY_VERIFY(page.item(u"planTaskGroup_2024-05-01"_s));
        QTRY_VERIFY(centreOf(page.item(u"planTaskGroup_2024-05-01"_s)).y() < page.window.height());
        QVERIFY(page.click(u"planDetailCloseButton"_s));
        QTRY_VERIFY(!state->detailOpen());

        // The sheet: a typed goal is sent; the refusal is shown.
        QVERIFY(page.click(u"planGenerateButton"_s));
        QTRY_VERIFY(state->sheetOpen());
        QVERIFY(page.click(u"planGoalField"_s));
        QQuickItem *goal = findItem(page.item(u"planGoalField"_s), u"planFieldInput"_s, Visibility::VisibleOnly);
        QVERIFY(goal);
        // Key events go to the item with active focus, so typing before the field has it would
        // lose the first characters.
        QTRY_VERIFY(goal->hasActiveFocus());
        for (const char c : {'C', 'E', 'T', '4'})
            QTest::keyClick(&page.window, c);
        QTRY_COMPARE(state->property("sheetGoal").toString(), u"CET4"_s);
        QVERIFY(page.click(u"planSubmitButton"_s));
        QTRY_COMPARE(world.api().countTo(u"/api/ai/generate-plan"_s), 1);
        // The comparison stops at the opening quote of the start date, so the date itself is left
        // open.
        QVERIFY(world.api().last().body.startsWith("{\"goal\":\"CET4\",\"startDate\":\""));
        QTRY_VERIFY(!state->generating());
        // The sheet is closed although the server refused the plan; a failed generation does not
        // keep it open.
        QVERIFY(!state->sheetOpen());
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join(u'\n')));
    }

    void previewDrivenByTheMouse()
    {
        StudyWorld world;
        world.router.go(u"/plans"_s);
        world.api().replyEnvelope("PUT", u"/api/plans/5/confirm"_s, QJsonObject{{u"id"_s, 5}});
        // The second day has no date, so its label falls back to the position: index 1 gives "第 2
        // 天".
        const QString content = u"```json\n"
                                u"{\"summary\":\"两周冲刺\",\"dailyTasks\":[{\"date\":\"2024-05-01\",\"tasks\":"
                                u"[{\"title\":\"极限\",\"priority\":\"LOW\"}]},"
                                u"{\"tasks\":[{\"title\":\"导数\",\"priority\":\"MEDIUM\"}]}]}\n"
                                u"```"_s;
        // Plays the page that opened the preview and waits for its result. It is pushed before the
        // button is clicked, because adopting has to complete this very push with true.
        auto pushed = world.router.push(u"/plans/preview"_s, QVariantMap{{u"planId"_s, 5}});
        PageWindow page(u"PlanPreviewScreen.qml"_s,
                        {{u"planId"_s, qint64(5)},
                         {u"goal"_s, u"高数"_s},
                         {u"startDate"_s, u"2024-05-01"_s},
                         {u"endDate"_s, u"2024-05-14"_s},
                         {u"dailyMinutes"_s, qint64(90)},
                         {u"aiContent"_s, content}});
        auto *state = page.root->property("previewState").value<PlanPreviewController *>();
        QVERIFY(state);
        QCOMPARE(state->contentView(), PlanPreviewController::Structured);
        QTRY_VERIFY(page.item(u"planDayLabel_1"_s));
        QCOMPARE(page.item(u"planDayLabel_0"_s)->property("text").toString(), u"2024-05-01"_s);
        QCOMPARE(page.item(u"planDayLabel_1"_s)->property("text").toString(), u"第 2 天"_s);
        QVERIFY(page.item(u"planOverviewCard"_s));
        QVERIFY(page.click(u"previewAdoptButton"_s));
        QCOMPARE(bm::test::waitFor(std::move(pushed)), QVariant(true));
        QCOMPARE(world.api().countTo(u"/api/plans/5/confirm"_s), 1);
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join(u'\n')));
    }

    // A 90-day plan is listed day by day: the first frame makes only the
    // days in sight, and the last day is reached by scrolling.
    void previewOfLongPlan()
    {
        StudyWorld world;
        QString days;
        // 90 days of 6 tasks make 540 tasks, each with a priority. Fewer than 100 priority dots in
        // the item tree therefore means that most days have not been made.
        for (int d = 0; d < 90; ++d) {
            QString tasks;
            for (int k = 0; k < 6; ++k)
                tasks += u"%1{\"title\":\"第 %2 天 任务 %3\",\"priority\":\"HIGH\"}"_s.arg(k ? u","_s : QString())
                             .arg(d + 1)
                             .arg(k + 1);
            // One arg call with all three values fills the places in a single pass. Chained calls
            // would also scan the inserted tasks text for place markers.
            days += u"%1{\"date\":\"%2\",\"tasks\":[%3]}"_s.arg(
                d ? u","_s : QString(), QDate(2024, 5, 1).addDays(d).toString(Qt::ISODate), tasks);
        }
        const QString content = u"```json\n{\"summary\":\"九十天\",\"dailyTasks\":["_s + days + u"]}\n```"_s;
        PageWindow page(u"PlanPreviewScreen.qml"_s,
                        {{u"planId"_s, qint64(5)}, {u"goal"_s, u"高数"_s}, {u"aiContent"_s, content}});
        auto *state = page.root->property("previewState").value<PlanPreviewController *>();
        QVERIFY(state);
        QCOMPARE(state->contentView(), PlanPreviewController::Structured);
        QCOMPARE(state->content().days.size(), 90);
        QTRY_VERIFY(page.item(u"planDayLabel_0"_s));
        QVERIFY(page.item(u"planOverviewCard"_s));
        QVERIFY(page.item(u"planScheduleHeading"_s));
        QCOMPARE(page.item(u"planDayLabel_0"_s)->property("text").toString(), u"2024-05-01"_s);
        QVERIFY(countItems(page.window.contentItem(), u"planPriorityDot"_s) < 100);
        QVERIFY(QMetaObject::invokeMethod(page.item(u"previewBody"_s), "positionViewAtEnd"));
        QTRY_VERIFY(page.item(u"planDayLabel_89"_s));
        // Day 90 is May 1 plus 89 days: 30 lead to May 31, 30 more to June 30, and the last 29 to
        // July 29.
        QCOMPARE(page.item(u"planDayLabel_89"_s)->property("text").toString(), u"2024-07-29"_s);
        // Checked again at the end, since days left behind by the scrolling must not pile up.
        QVERIFY(countItems(page.window.contentItem(), u"planPriorityDot"_s) < 100);
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join(u'\n')));
    }

    // A megabyte of raw content is listed piece by piece: the first frame
    // makes only the pieces in sight, and the whole text is reached by
    // scrolling.
    void previewOfLongRawContent()
    {
        StudyWorld world;
        const QString text = megabyteOfLines();
        PageWindow page(u"PlanPreviewScreen.qml"_s,
                        {{u"planId"_s, qint64(5)}, {u"goal"_s, u"高数"_s}, {u"aiContent"_s, text}});
        auto *state = page.root->property("previewState").value<PlanPreviewController *>();
        QVERIFY(state);
        QCOMPARE(state->contentView(), PlanPreviewController::Raw);
        const QStringList pieces = state->rawPieces();
        // Each line is shorter than a piece, so all cuts fall on breaks, and putting one break
        // between the pieces restores the text exactly.
        QCOMPARE(pieces.join(u'\n'), text);
        QTRY_VERIFY(page.item(u"planRawPiece_0"_s));
        QVERIFY(countItems(page.window.contentItem(), u"planRawText"_s) < 10);
        QCOMPARE(findItem(page.item(u"planRawPiece_0"_s), u"planRawText"_s)->property("text").toString(),
                 pieces.first());
        QVERIFY(QMetaObject::invokeMethod(page.item(u"previewBody"_s), "positionViewAtEnd"));
        const QString lastName = u"planRawPiece_%1"_s.arg(pieces.size() - 1);
        QTRY_VERIFY(page.item(lastName));
        QCOMPARE(findItem(page.item(lastName), u"planRawText"_s)->property("text").toString(), pieces.last());
        QVERIFY(countItems(page.window.contentItem(), u"planRawText"_s) < 10);
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join(u'\n')));
    }
};

// QTEST_MAIN sets up a GUI application, which the QQuickWindow of each page needs; the guiless
// form would not do.
QTEST_MAIN(TestPlanPagesView)
#include "tst_plan_pages_view.moc"
