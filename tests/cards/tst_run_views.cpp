// The run's status card and its full timeline: texts and signs by status,
// settling 1.5 s after a completed run's end on the fake clock, the summary
// card's files, rows that unfold, following the end of the list within
// 40 px, and the 1-s ticker only while the run is active.

#include "screens/ai/workbench/run_timeline.h"
#include "support/fake_clock.h"
#include "support/qml_warnings.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace bm;
using bm::test::FakeClock;

namespace {

// Builds one timeline step whose title is derived from its id, so a test can tell rows apart by id
// alone. A duration or path left at nullopt stays unset in the step, which differs from a zero
// duration or an empty path.
RunTimelineItem step(const QString &id, RunTimelineStatus status, RunTimelineKind kind = RunTimelineKind::tool,
                     std::optional<qint64> duration = std::nullopt, const QString &detail = {},
                     std::optional<QString> path = std::nullopt)
{
    RunTimelineItem it;
    it.id = id;
    it.kind = kind;
    it.title = QStringLiteral("步骤 ") + id;
    it.status = status;
    it.durationMs = duration;
    it.detail = detail;
    it.path = path;
    return it;
}

// Builds a run that started 65 s before `now`, so its elapsed time reads 01:05 at that moment.
// `endedAgo` counts back from `now` too: the default 0 ends the run exactly at `now`, and 1500
// ends it one and a half seconds earlier.
RunTimelineState run(const QString &status, qint64 now, int artifacts = 0, std::optional<qint64> endedAgo = 0)
{
    RunTimelineState s;
    s.runId = 42;
    s.status = status;
    s.startedAt = QDateTime::fromMSecsSinceEpoch(now - 65000);
    // The three active statuses get no end time even though `endedAgo` defaults to 0. A test that
    // later finishes such a run has to set endedAt itself.
    if (endedAgo && status != u"RUNNING" && status != u"QUEUED" && status != u"PAUSED")
        s.endedAt = QDateTime::fromMSecsSinceEpoch(now - *endedAgo);
    for (int i = 0; i < artifacts; ++i)
        s.artifacts.append(RunArtifact{QStringLiteral("file%1.py").arg(i), QStringLiteral("src/file%1.py").arg(i)});
    return s;
}

// Every item under `root` in the visual tree (delegates included, whose
// QObject parents do not reach the root).
void collect(QQuickItem *root, QList<QQuickItem *> &out)
{
    // Depth first, with each item ahead of its own children, so the list keeps the order of the
    // tree.
    for (QQuickItem *child : root->childItems()) {
        out.append(child);
        collect(child, out);
    }
}

// The root itself is not part of the result, and a null root gives an empty list. Searches built
// on this can therefore run on a scene whose root was not created.
QList<QQuickItem *> itemsUnder(QQuickItem *root)
{
    QList<QQuickItem *> out;
    if (root)
        collect(root, out);
    return out;
}

// Puts one QML snippet into a shown window and lets a test drive it as a host would: state goes in
// through a property, items are looked up by objectName, and clicks go through the window. The
// test must check root() before it calls setState() or find(), because both use the created root
// directly.
class Scene
{
public:
    explicit Scene(const QByteArray &body, QSize size = {420, 360})
    {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        m_window.resize(size);
        QQmlComponent component(&m_engine);
        // The source is an in-memory string, so the URL gives the component a base for relative
        // lookups and a name for its error messages.
        component.setData("import QtQuick\nimport Brenmoor\n" + body,
                          QUrl(QStringLiteral("qrc:/Brenmoor/RunProbe.qml")));
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        // When the snippet does not compile or its root is no QQuickItem, root() stays null and
        // the window is never shown. The component's errors go to the log, since a constructor has
        // no result to return.
        if (!m_root) {
            qWarning() << component.errorString();
            return;
        }
        // This sets only the visual parent. Ownership stays with m_root, so the item is deleted by
        // the unique_ptr and not by the window.
        m_root->setParentItem(m_window.contentItem());
        m_window.show();
    }
    QQuickItem *root() const { return m_root.get(); }
    QQuickWindow &window() { return m_window; }
    void setState(const RunTimelineState &s) { m_root->setProperty("runState", QVariant::fromValue(s)); }
    // Returns the first visible match in tree order, or null. isVisible() also takes hidden
    // ancestors into account, so a null result means "not shown" as well as "not there", and the
    // tests use it in both senses. The scene's root is not searched.
    QQuickItem *one(const QString &name) const
    {
        for (QQuickItem *item : itemsUnder(m_root.get())) {
            if (item->objectName() == name && item->isVisible())
                return item;
        }
        return nullptr;
    }
    int count(const QString &name) const
    {
        int n = 0;
        // The comparison adds 1 or 0, so hidden items with the right name do not count.
        for (QQuickItem *item : itemsUnder(m_root.get()))
            n += item->objectName() == name && item->isVisible();
        return n;
    }
    void click(QQuickItem *item)
    {
        // QVERIFY leaves only this helper. The test is marked as failed, but the caller goes on
        // with its next line.
        QVERIFY(item);
        // The press lands on the item's centre. Whatever lies on top at that point receives it, so
        // an overlay or a button inside a row can take the click instead of the row.
        const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, c.toPoint());
    }
    // Searches by QObject ownership, unlike one(), which walks the visual tree. That is how it
    // reaches the view models, which are not visual items. The result is null when the root owns
    // no such object.
    template<class T>
    T *find() const
    {
        return m_root->findChild<T *>();
    }

private:
    // Members are destroyed in reverse order: the root item first, then the window it is shown in,
    // and the engine last. The engine has to outlive the objects it created, so keep it in front.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row.
// Some tests drive the models alone, others go through a QML scene where layout, visibility or
// clicks matter.
class TestRunViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusCardTexts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("tone");
        QTest::newRow("failed") << "FAILED"
                                << ""
                                << "处理未完成，已确认操作不会重复执行"
                                << "error"
                                << "danger";
        QTest::newRow("cancelled") << "CANCELLED"
                                   << ""
                                   << "已停止这次处理"
                                   << "stop"
                                   << "tertiary";
        // With no progress text, paused and queued share the same words and tone. Only the sign
        // tells them apart: a shield here, a spinner there.
        QTest::newRow("paused") << "PAUSED"
                                << ""
                                << "正在处理…"
                                << "shield"
                                << "accent";
        // A progress text replaces the general "in progress" words; the queued row below shows the
        // fallback.
        QTest::newRow("running with progress") << "RUNNING"
                                               << "读取文件"
                                               << "读取文件"
                                               << "spinner"
                                               << "accent";
        QTest::newRow("queued") << "QUEUED"
                                << ""
                                << "正在处理…"
                                << "spinner"
                                << "accent";
    }

    void statusCardTexts()
    {
        QFETCH(QString, status);
        QFETCH(QString, progress);
        QFETCH(QString, text);
        QFETCH(QString, sign);
        QFETCH(QString, tone);
        FakeClock clock;
        RunStatusCardModel card;
        RunTimelineState s = run(status, clock.nowMs());
        s.progressText = progress;
        card.setState(s);
        QVERIFY(card.shown());
        QCOMPARE(card.text(), text);
        QCOMPARE(card.sign(), sign);
        QCOMPARE(card.tone(), tone);
        // Of these statuses only FAILED hides the elapsed time. The cancelled run has an end time
        // as well and still shows how long it took.
        QCOMPARE(card.elapsedText().isEmpty(), status == u"FAILED");
    }

    void completedRunSettlesAfterOneAndAHalfSeconds()
    {
        FakeClock clock;
        // Created before the scene, so it is already listening while the QML is loaded.
        test::QmlWarnings warnings;
        Scene scene("RunStatusCard { width: 400; tappable: true }");
        QVERIFY(scene.root());
        // The run ends exactly at the clock's current time, so the full 1500 ms of settling lie
        // ahead.
        scene.setState(run(QStringLiteral("COMPLETED"), clock.nowMs(), 3));
        auto *card = scene.find<RunStatusCardModel>();
        QCOMPARE(scene.one(QStringLiteral("statusText"))->property("text").toString(),
                 QStringLiteral("已完成，正在整理…"));
        // While settling, the card still offers its chevron and elapsed time; both are gone once
        // it has settled.
        QVERIFY(scene.one(QStringLiteral("statusChevron")));
        QVERIFY(!scene.one(QStringLiteral("statusElapsed"))->property("text").toString().isEmpty());
        clock.advance(1499);
        QVERIFY(!card->settled());
        // The host passes a new state of the same run: the timer runs on.
        scene.setState(run(QStringLiteral("COMPLETED"), clock.nowMs() - 1499, 3));
        // The repeated state is based on nowMs() - 1499, which gives the same start and end as the
        // first one. The clock now reaches 1499 + 1 = 1500 ms after the end. A timer started
        // afresh at full length by that second state would still have 1499 ms to go here.
        clock.advance(1);
        QVERIFY(card->settled());
        QCOMPARE(scene.one(QStringLiteral("statusText"))->property("text").toString(),
                 QStringLiteral("已完成 · 3 个文件"));
        QVERIFY(!scene.one(QStringLiteral("statusChevron")));
        QVERIFY(scene.one(QStringLiteral("statusElapsed"))->property("text").toString().isEmpty());
        QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
    }

    void completedLongAgoSettlesAtOnce()
    {
        FakeClock clock;
        RunStatusCardModel card;
        // Ended exactly 1500 ms ago, so the limit itself already counts as settled. The model has
        // to work this out inside setState(), because the clock does not move afterwards.
        card.setState(run(QStringLiteral("COMPLETED"), clock.nowMs(), 0, 1500));
        QVERIFY(card.settled());
        // With no artifacts the text ends after the status and does not say "0 files".
        QCOMPARE(card.text(), QStringLiteral("已完成"));
        QVERIFY(!card.settleTimerRunning());
    }

    void failedCardRetryOrChevron()
    {
        FakeClock clock;
        Scene scene("RunStatusCard { width: 400; tappable: true; retryable: true }");
        // The signals are looked up by their text signature on the QML root, whose type has no C++
        // member pointer the test could name.
        QSignalSpy retries(scene.root(), SIGNAL(retry()));
        QSignalSpy taps(scene.root(), SIGNAL(tapped()));
        scene.setState(run(QStringLiteral("FAILED"), clock.nowMs()));
        scene.click(scene.one(QStringLiteral("retryButton")));
        QCOMPARE(retries.size(), 1);
        // The button lies within a tappable card, so its click must not also count as a tap on the
        // card.
        QCOMPARE(taps.size(), 0);
        // Retry and chevron exclude each other on a failed run: taking away `retryable` brings the
        // chevron back, and the box then answers with tapped().
        scene.root()->setProperty("retryable", false);
        QVERIFY(!scene.one(QStringLiteral("retryButton")));
        QVERIFY(scene.one(QStringLiteral("statusChevron")));
        scene.click(scene.one(QStringLiteral("statusBox")));
        QCOMPARE(taps.size(), 1);
    }

    void emptyStateTakesNoSpace()
    {
        Scene scene("RunStatusCard { width: 400 }");
        scene.setState(RunTimelineState());
        // QCOMPARE scales its tolerance for doubles with the smaller value, so against 0.0 only an
        // exact zero passes.
        QCOMPARE(scene.root()->implicitHeight(), 0.0);
    }

    void timelineEmptyAndTrailing()
    {
        test::QmlWarnings warnings;
        Scene empty("RunTimeline { width: 400; height: 300 }");
        empty.setState(RunTimelineState());
        QVERIFY(empty.one(QStringLiteral("emptyView")));
        QSignalSpy chats(empty.root(), SIGNAL(openChat()));
        empty.click(empty.one(QStringLiteral("openChatButton")));
        QCOMPARE(chats.size(), 1);

        // The same empty state with a trailing item keeps its header, titled "not run yet", in
        // place of the empty view and its chat button.
        Scene trailing("RunTimeline { width: 400; height: 300; trailing: Rectangle { width: 20; height: 20 } }");
        trailing.setState(RunTimelineState());
        QVERIFY(!trailing.one(QStringLiteral("emptyView")));
        QCOMPARE(trailing.one(QStringLiteral("statusTitle"))->property("text").toString(), QStringLiteral("尚未运行"));
        QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
    }

    void summaryListsEightFiles_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rows");
        // The title counts every file while the card lists at most eight: nine files give "9" in
        // the title and 8 rows.
        QTest::newRow("nine files") << "COMPLETED" << 9 << "已完成 · 9 个文件" << 8;
        QTest::newRow("three files") << "COMPLETED" << 3 << "已完成 · 3 个文件" << 3;
        QTest::newRow("none") << "COMPLETED" << 0 << "已完成" << 0;
        // A stopped run still lists its files, but its title carries no count.
        QTest::newRow("cancelled keeps files") << "CANCELLED" << 2 << "已停止" << 2;
    }

    void summaryListsEightFiles()
    {
        QFETCH(QString, status);
        QFETCH(int, files);
        QFETCH(QString, title);
        QFETCH(int, rows);
        FakeClock clock;
        Scene scene("RunTimeline { width: 400; height: 900 }", {420, 920});
        scene.setState(run(status, clock.nowMs(), files));
        // Processes events until the card exists. The plain checks below do not wait, so they rely
        // on this line.
        QTRY_VERIFY(scene.one(QStringLiteral("summaryCard")));
        QCOMPARE(scene.one(QStringLiteral("summaryTitle"))->property("text").toString(), title);
        QCOMPARE(scene.count(QStringLiteral("artifactRow")), rows);
    }

    void stopOnlyForActiveRunsWithAHandler_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("stoppable");
        QTest::addColumn<bool>("shown");
        QTest::newRow("running") << "RUNNING" << true << true;
        QTest::newRow("queued") << "QUEUED" << true << true;
        QTest::newRow("paused") << "PAUSED" << true << true;
        // Stop needs both an active status and a host that can handle it; here the status alone
        // would be enough.
        QTest::newRow("no handler") << "RUNNING" << false << false;
        QTest::newRow("finished") << "COMPLETED" << true << false;
    }

    void stopOnlyForActiveRunsWithAHandler()
    {
        QFETCH(QString, status);
        QFETCH(bool, stoppable);
        QFETCH(bool, shown);
        FakeClock clock;
        RunTimelineModel model;
        model.setProperty("stoppable", stoppable);
        model.setState(run(status, clock.nowMs()));
        QCOMPARE(model.showStop(), shown);
        // The ticker depends on the status and not on `stoppable`: in the "no handler" row it runs
        // although Stop is hidden.
        QCOMPARE(model.tickerRunning(), status != u"COMPLETED");
    }

    void rowsUnfoldAndOfferActions()
    {
        FakeClock clock;
        Scene scene("RunTimeline { width: 400; height: 600; stoppable: true }", {420, 620});
        RunTimelineState s = run(QStringLiteral("RUNNING"), clock.nowMs());
        // Each step covers one case: "a" has detail to unfold, "b" is an approval that waits, "c"
        // is an artifact with a path to open, and "d" has a negative duration and nothing to
        // unfold.
        s.items = {step("a", RunTimelineStatus::done, RunTimelineKind::tool, 850, QStringLiteral("line 1\nline 2")),
                   step("b", RunTimelineStatus::waiting, RunTimelineKind::approval, 1000),
                   step("c", RunTimelineStatus::done, RunTimelineKind::artifact, 20, {}, QStringLiteral("x/y.py")),
                   step("d", RunTimelineStatus::done, RunTimelineKind::tool, -5)};
        scene.setState(s);
        auto *model = scene.find<RunTimelineModel>();
        // Checks the model's indexes, row counts and change signals from here on, and reports any
        // breach as a failure of this test.
        QAbstractItemModelTester tester(model->steps(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy details(scene.root(), SIGNAL(approvalDetail(QString)));
        QSignalSpy opens(scene.root(), SIGNAL(openArtifact(QString)));
        QSignalSpy stops(scene.root(), SIGNAL(stop()));
        QTRY_VERIFY(scene.one(QStringLiteral("step_a")));
        QCOMPARE(model->steps()->index(0).data(RunStepListModel::DurationRole).toString(), QStringLiteral("850ms"));
        QCOMPARE(model->steps()->index(1).data(RunStepListModel::ActionRole).toString(), QStringLiteral("查看"));
        // The step carries 1000 ms, but a waiting approval shows no duration. The -5 ms of "d"
        // below also reads as an empty text.
        QCOMPARE(model->steps()->index(1).data(RunStepListModel::DurationRole).toString(), QString());
        QCOMPARE(model->steps()->index(2).data(RunStepListModel::ActionRole).toString(), QStringLiteral("打开"));
        QCOMPARE(model->steps()->index(3).data(RunStepListModel::DurationRole).toString(), QString());

        QVERIFY(!scene.one(QStringLiteral("stepDetail")));
        // The first click unfolds the row and the second folds it again. Both are followed by QTRY
        // checks because the row may change only after further events.
        scene.click(scene.one(QStringLiteral("step_a")));
        QTRY_VERIFY(scene.one(QStringLiteral("stepDetail")));
        scene.click(scene.one(QStringLiteral("step_a")));
        QTRY_VERIFY(!scene.one(QStringLiteral("stepDetail")));
        // A row without detail does not react.
        scene.click(scene.one(QStringLiteral("step_d")));
        QVERIFY(!scene.one(QStringLiteral("stepDetail")));

        QList<QQuickItem *> actions;
        for (QQuickItem *item : itemsUnder(scene.root())) {
            if (item->objectName() == u"stepAction" && item->isVisible())
                actions.append(item);
        }
        // Only "b" and "c" offer an action. Both are clicked before either spy is read, so the
        // order in which the buttons were found does not matter.
        QCOMPARE(actions.size(), 2);
        scene.click(actions.at(0));
        scene.click(actions.at(1));
        QCOMPARE(details.size(), 1);
        QCOMPARE(details.first().first().toString(), QStringLiteral("b"));
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens.first().first().toString(), QStringLiteral("x/y.py"));
        scene.click(scene.one(QStringLiteral("stopButton")));
        QCOMPARE(stops.size(), 1);
    }

    void elapsedTicksOnlyWhileActive()
    {
        FakeClock clock;
        Scene scene("RunTimeline { width: 400; height: 300 }");
        RunTimelineState s = run(QStringLiteral("RUNNING"), clock.nowMs());
        scene.setState(s);
        // The run started 65 s ago, which is 1 min 5 s. One tick of 1000 ms then makes it 66 s, or
        // 01:06.
        QCOMPARE(scene.one(QStringLiteral("elapsedText"))->property("text").toString(), QStringLiteral("01:05"));
        clock.advance(1000);
        QCOMPARE(scene.one(QStringLiteral("elapsedText"))->property("text").toString(), QStringLiteral("01:06"));
        s.status = QStringLiteral("COMPLETED");
        // run() left the end unset for a RUNNING state, so the finished state needs it filled in
        // by hand.
        s.endedAt = clock.now();
        scene.setState(s);
        QVERIFY(!scene.find<RunTimelineModel>()->tickerRunning());
    }

    void followsTheEndWithinFortyPixels()
    {
        FakeClock clock;
        Scene scene("RunTimeline { width: 400; height: 300 }");
        RunTimelineState s = run(QStringLiteral("RUNNING"), clock.nowMs());
        // Forty rows would fit into the 300 px view only if each were at most 7.5 px high, so the
        // list has something to scroll.
        for (int i = 0; i < 40; ++i)
            s.items.append(step(QString::number(i), RunTimelineStatus::done));
        scene.setState(s);
        auto *model = scene.find<RunTimelineModel>();
        QQuickItem *list = nullptr;
        // Searched without the visibility test of one(). The pointer stays in use across the later
        // state changes, which feed the same list.
        for (QQuickItem *item : itemsUnder(scene.root())) {
            if (item->objectName() == u"stepList")
                list = item;
        }
        QVERIFY(list);
        // The end is the largest contentY the list can rest at. With a content height of 1600, an
        // origin of 0 and a height of 300 it is 1300, so a contentY of 1260 is 40 px away and
        // still passes. originY belongs in the sum because a list view may move its origin when
        // rows change.
        auto atEnd = [&] {
            const double end =
                list->property("contentHeight").toDouble() + list->property("originY").toDouble() - list->height();
            return end - list->property("contentY").toDouble() <= 40.0;
        };
        QTRY_VERIFY(atEnd());
        QVERIFY(model->follow());
        QVERIFY(!scene.one(QStringLiteral("backToLatest")));

        // Scrolled up by more than 40 px: the pill shows, new steps do not move the list.
        // The list reports a position more than 40 px above its end (the
        // rule the view's scroll notifications feed).
        model->scrolled(41, true);
        QVERIFY(!model->follow());
        // Exactly 40 px still counts as being at the end, so following resumes here without a
        // click on the pill.
        model->scrolled(40, true);
        QVERIFY(model->follow());
        // With false as the second argument even 500 px leaves following on, while 200 px with
        // true ends it. The model thus lets only some position reports decide.
        model->scrolled(500, false);
        QVERIFY(model->follow());
        model->scrolled(200, true);
        QVERIFY(!model->follow());
        QVERIFY(scene.one(QStringLiteral("backToLatest")));
        // New steps do not ask for a jump while not following.
        QSignalSpy jumps(model, &RunTimelineModel::jumpToEndRequested);
        s.items.append(step(QStringLiteral("new"), RunTimelineStatus::running));
        scene.setState(s);
        QCOMPARE(jumps.size(), 0);

        // The pill turns following on again and brings the list to its end; the step appended
        // afterwards must then be followed without another click.
        scene.click(scene.one(QStringLiteral("backToLatest")));
        QTRY_VERIFY(model->follow());
        QTRY_VERIFY(atEnd());
        s.items.append(step(QStringLiteral("newer"), RunTimelineStatus::running));
        scene.setState(s);
        QTRY_VERIFY(atEnd());
    }

    // Rows are kept only when the new list starts with an unbroken tail of the old one, and new
    // steps may come after it. From a, b, c to c, d, e the tail is c: two rows leave at the top
    // and two come at the end. From a, b, c to a, c there is no such tail, so the model resets.
    // The last two columns are not checked for rows that reset.
    void stepRowsFollowTheSteps_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("removedAtTop");
        QTest::addColumn<int>("insertedAtEnd");
        const QStringList abc{"a", "b", "c"};
        QTest::newRow("unchanged") << abc << abc << false << 0 << 0;
        QTest::newRow("appended") << abc << QStringList{"a", "b", "c", "d"} << false << 0 << 1;
        QTest::newRow("from empty") << QStringList{} << QStringList{"a", "b"} << false << 0 << 2;
        QTest::newRow("oldest left") << abc << QStringList{"b", "c"} << false << 1 << 0;
        QTest::newRow("oldest left, new appended") << abc << QStringList{"c", "d", "e"} << false << 2 << 2;
        QTest::newRow("reordered") << abc << QStringList{"b", "a", "c"} << true << 0 << 0;
        QTest::newRow("a middle step gone") << abc << QStringList{"a", "c"} << true << 0 << 0;
        QTest::newRow("newest gone") << abc << QStringList{"a", "b"} << true << 0 << 0;
        QTest::newRow("another run") << abc << QStringList{"x", "y"} << true << 0 << 0;
        QTest::newRow("emptied") << abc << QStringList{} << true << 0 << 0;
    }

    // The rows follow the steps with the least change: a view keeps the
    // rows of the steps that stay.
    void stepRowsFollowTheSteps()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, reset);
        QFETCH(int, removedAtTop);
        QFETCH(int, insertedAtEnd);
        FakeClock clock;
        RunTimelineModel model;
        QAbstractItemModelTester tester(model.steps(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        RunTimelineState s = run(QStringLiteral("RUNNING"), clock.nowMs());
        for (const QString &id : before)
            s.items.append(step(id, RunTimelineStatus::done));
        model.setState(s);

        // The spies are attached after the first state, so they record only the change from
        // `before` to `after`.
        QSignalSpy resets(model.steps(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(model.steps(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model.steps(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(model.steps(), &QAbstractItemModel::dataChanged);
        s.items.clear();
        // The last step turns to running and the others stay done. For an empty `after` the loop
        // body does not run, so last() is not called on an empty list.
        for (const QString &id : after)
            s.items.append(step(id, id == after.last() ? RunTimelineStatus::running : RunTimelineStatus::done));
        model.setState(s);

        QCOMPARE(resets.size(), reset ? 1 : 0);
        if (!reset) {
            // Several rows leave or arrive as one range with one signal. The spied arguments are
            // parent, first and last: in "oldest left, new appended" rows 0 to 1 are removed, then
            // rows 3 - 2 = 1 to 2 are inserted.
            QCOMPARE(removed.size(), removedAtTop ? 1 : 0);
            if (removedAtTop) {
                QCOMPARE(removed.first().at(1).toInt(), 0);
                QCOMPARE(removed.first().at(2).toInt(), removedAtTop - 1);
            }
            QCOMPARE(inserted.size(), insertedAtEnd ? 1 : 0);
            if (insertedAtEnd) {
                QCOMPARE(inserted.first().at(1).toInt(), int(after.size()) - insertedAtEnd);
                QCOMPARE(inserted.first().at(2).toInt(), int(after.size()) - 1);
            }
            // The kept step that turned running is updated in place.
            const bool lastKept = !after.isEmpty() && insertedAtEnd == 0;
            // When steps were appended, the running one is among the new rows and arrives with
            // that status, so no kept row changes.
            QCOMPARE(changed.size(), lastKept ? 1 : 0);
        }
        QStringList rows;
        for (int i = 0; i < model.steps()->rowCount(); ++i)
            rows << model.steps()->index(i).data(RunStepListModel::IdRole).toString();
        QCOMPARE(rows, after);
        // For an empty list this asks for row -1, an invalid index whose data reads as an empty
        // string.
        QCOMPARE(model.steps()->index(int(after.size()) - 1).data(RunStepListModel::StatusRole).toString(),
                 after.isEmpty() ? QString() : QStringLiteral("running"));
    }

    void twoHundredSteps()
    {
        FakeClock clock;
        RunTimelineModel model;
        RunTimelineState s = run(QStringLiteral("RUNNING"), clock.nowMs());
        // Ids 0 to 199 fill the timeline; the loop further down replaces them one at a time with
        // ids 200 to 209.
        for (int i = 0; i < 200; ++i)
            s.items.append(step(QString::number(i), RunTimelineStatus::done, RunTimelineKind::tool, i));
        model.setState(s);
        QCOMPARE(model.steps()->rowCount(), 200);
        // A full timeline drops its oldest step for each new one: one row
        // leaves at the top, one comes at the end, the others stay.
        QSignalSpy resets(model.steps(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(model.steps(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model.steps(), &QAbstractItemModel::rowsInserted);
        QSignalSpy files(&model, &RunTimelineModel::artifactsChanged);
        for (int i = 200; i < 210; ++i) {
            s.items.removeFirst();
            s.items.append(step(QString::number(i), RunTimelineStatus::running));
            model.setState(s);
        }
        // Ten states give ten single-row removals and ten insertions with no reset. The ids 0 to 9
        // have left, so the first row is "10" and the last "209".
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 10);
        QCOMPARE(inserted.size(), 10);
        QCOMPARE(model.steps()->rowCount(), 200);
        QCOMPARE(model.steps()->index(0).data(RunStepListModel::IdRole).toString(), QStringLiteral("10"));
        QCOMPARE(model.steps()->index(199).data(RunStepListModel::IdRole).toString(), QStringLiteral("209"));
        // New steps leave the summary's file rows alone; a new file changes them.
        QCOMPARE(files.size(), 0);
        s.artifacts.append(RunArtifact{QStringLiteral("a.py"), QStringLiteral("src/a.py")});
        model.setState(s);
        QCOMPARE(files.size(), 1);
        QCOMPARE(model.artifacts().size(), 1);
    }
};

// Starts a GUI application, which the windows of the scenes need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRunViews)
#include "tst_run_views.moc"
