// The plan preview's state: adopting, discarding (the server's refusal
// keeps the page), regenerating without a request, the content view chosen
// from the AI's text, and the buttons locked while a request runs.

#include "screens/plan/plan_preview_controller.h"
#include "study_world.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

// Turns each recorded toast into one string, adding " !" when the signal's second argument is
// true. A toast of u"计划已过期" with true reads "计划已过期 !", so a single comparison covers both the text
// and the flag.
QStringList toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? u" !"_s : QString());
    return out;
}

// The study-plan page with the preview pushed over it; `result` holds what
// the push gave once the preview left.
struct PreviewWorld : StudyWorld {
    // The order matters: /plans has to be on the stack before the preview is pushed, because the
    // tests expect to land there once the preview leaves.
    PreviewWorld()
    {
        router.go(u"/plans"_s);
        // The push completes only when the preview leaves, so its task is stored and not awaited
        // here. Waiting in the constructor would never end.
        pushed =
            std::make_unique<QCoro::Task<QVariant>>(router.push(u"/plans/preview"_s, QVariantMap{{u"planId"_s, 5}}));
        // The id must match the 5 in the request paths that the tests prepare, such as
        // /api/plans/5/confirm.
        controller.setPlanId(qint64(5));
    }
    // Runs before the members are destroyed, so the controller and the router still exist while
    // the push finishes. After result() the pointer is null and there is nothing left to wait for.
    ~PreviewWorld()
    {
        // A preview still open is left, so that the push completes.
        if (!pushed)
            return;
        if (router.location() == u"/plans/preview"_s)
            router.pop();
        (void)bm::test::waitFor(std::move(*pushed));
    }
    // The value the push completed with.
    QVariant result()
    {
        const QVariant out = bm::test::waitFor(std::move(*pushed));
        pushed.reset();
        return out;
    }

    std::unique_ptr<QCoro::Task<QVariant>> pushed;
    PlanPreviewController controller;
};

} // namespace

class TestPlanPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void adopt()
    {
        PreviewWorld world;
        world.api().replyEnvelope("PUT", u"/api/plans/5/confirm"_s, QJsonObject{{u"id"_s, 5}});
        QSignalSpy toasted(&world.controller, &PlanPreviewController::toastShown);
        // A QCoro task starts running when it is called, so the confirming and busy flags can be
        // checked before anything waits for the answer.
        auto run = world.controller.runConfirm();
        QVERIFY(world.controller.confirming());
        QVERIFY(world.controller.busy());
        bm::test::waitFor(std::move(run));
        QCOMPARE(toasts(toasted), QStringList{u"计划已启用"_s});
        // Adopting pops the preview with true, while an accepted discard gives false and
        // regenerating gives a string. The page below can tell the three apart by this value.
        QCOMPARE(world.result(), QVariant(true));
        QCOMPARE(world.router.location(), u"/plans"_s);
        QCOMPARE(world.haptics.events, QStringList{u"light"_s});
    }

    // The refused row expects the server's own message with the error mark. The row without an
    // answer fixes only the start of the text, since what follows the colon depends on the
    // failure.
    void adoptFailures_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("refused") << true << u"计划已过期 !"_s;
        QTest::newRow("no answer") << false << u"操作失败: "_s;
    }
    void adoptFailures()
    {
        QFETCH(bool, refused);
        QFETCH(QString, prefix);
        PreviewWorld world;
        if (refused)
            world.api().replyEnvelope("PUT", u"/api/plans/5/confirm"_s, QJsonValue(), 400, u"计划已过期"_s);
        else
            world.api().dropOn("PUT", u"/api/plans/5/confirm"_s);
        QSignalSpy toasted(&world.controller, &PlanPreviewController::toastShown);
        bm::test::waitFor(world.controller.runConfirm());
        QCOMPARE(toasted.count(), 1);
        QVERIFY2(toasts(toasted).first().startsWith(prefix), qPrintable(toasts(toasted).first()));
        // Checked apart from the text, because the prefix for a missing answer ends before the "
        // !" that would show the flag.
        QVERIFY(toasted.at(0).at(1).toBool());
        QVERIFY(!world.controller.busy());
        // A failed adoption leaves the preview open, so here the destructor pops it.
        QCOMPARE(world.router.location(), u"/plans/preview"_s);
    }

    // Both answered rows carry the same server message, but only the refusal shows it. The
    // accepted discard shows its own text, u"已放弃".
    void discard_data()
    {
        QTest::addColumn<int>("code"); // 0: no answer
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("accepted") << 200 << u"已放弃"_s << true;
        QTest::newRow("refused: the page stays") << 409 << u"计划已启用 !"_s << false;
        QTest::newRow("no answer") << 0 << u"操作失败: "_s << false;
    }
    void discard()
    {
        QFETCH(int, code);
        QFETCH(QString, toast);
        QFETCH(bool, leaves);
        PreviewWorld world;
        if (code == 0)
            world.api().dropOn("DELETE", u"/api/plans/5"_s);
        else
            world.api().replyEnvelope("DELETE", u"/api/plans/5"_s, QJsonValue(), code, u"计划已启用"_s);
        QSignalSpy toasted(&world.controller, &PlanPreviewController::toastShown);
        auto run = world.controller.runDiscard();
        // The dialog may open only after the event loop has run, so this polls for it before its
        // title and message are read.
        QTRY_VERIFY(DialogStack::instance()->top());
        QCOMPARE(DialogStack::instance()->top()->title(), u"放弃计划"_s);
        QCOMPARE(DialogStack::instance()->top()->message(), u"确定放弃这个AI生成的计划吗？"_s);
        QVERIFY(StudyWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        QCOMPARE(toasted.count(), 1);
        QVERIFY2(toasts(toasted).first().startsWith(toast), qPrintable(toasts(toasted).first()));
        if (leaves) {
            // The buttons stay locked while the page goes.
            QCOMPARE(world.result(), QVariant(false));
        } else {
            QVERIFY(!world.controller.busy());
            QCOMPARE(world.router.location(), u"/plans/preview"_s);
        }
    }

    // The confirmation comes before the request: answering no ends the task with nothing sent and
    // the page still open.
    void discardCancelledSendsNothing()
    {
        PreviewWorld world;
        auto run = world.controller.runDiscard();
        QVERIFY(StudyWorld::answerDialog(false));
        bm::test::waitFor(std::move(run));
        QCOMPARE(world.api().requests().size(), 0);
        QCOMPARE(world.router.location(), u"/plans/preview"_s);
    }

    // Regenerating only closes the preview with the string "regenerate". The request count of 0
    // shows that any new request is left to whoever receives that result.
    void regenerateSendsNothing()
    {
        PreviewWorld world;
        world.controller.regenerate();
        QCOMPARE(world.result(), QVariant(u"regenerate"_s));
        QCOMPARE(world.api().requests().size(), 0);
        QCOMPARE(world.haptics.events, QStringList{u"selection"_s});
    }

    // Going back completes the push with an invalid QVariant, which differs from the false that a
    // completed discard returns.
    void backLeavesWithoutResult()
    {
        PreviewWorld world;
        world.controller.goBack();
        QVERIFY(!world.result().isValid());
        QCOMPARE(world.api().requests().size(), 0);
    }

    // Adopting while a discard runs does nothing.
    void buttonsLockedWhileARequestRuns()
    {
        PreviewWorld world;
        // The stalled request keeps the discard unfinished, so the other buttons are pressed while
        // it is certainly running.
        world.api().stall("DELETE", u"/api/plans/5"_s);
        auto run = world.controller.runDiscard();
        QVERIFY(StudyWorld::answerDialog(true));
        QTRY_VERIFY(world.controller.discarding());
        QVERIFY(world.api().waitForRequests(1));
        world.controller.confirmPlan();
        world.controller.regenerate();
        // Gives a request started by mistake time to appear. Without it the count could still be 1
        // merely because nothing had run yet.
        StudyWorld::settle();
        QCOMPARE(world.api().requests().size(), 1);
        QCOMPARE(world.router.location(), u"/plans/preview"_s);
        // Releases the held answer so that the discard finishes and leaves with false, as it would
        // have without the extra presses.
        world.api().held().first().sendEnvelope(QJsonValue());
        bm::test::waitFor(std::move(run));
        QCOMPARE(world.result(), QVariant(false));
    }

    // The choice follows the content: a JSON object inside a code fence is Structured, whereas
    // "[1]" is valid JSON but no object and stays Raw. Blanks are not trimmed first, so two spaces
    // count as Raw and not as Empty.
    void contentView_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<int>("view");
        QTest::newRow("none") << QVariant() << int(PlanPreviewController::Empty);
        QTest::newRow("empty") << QVariant(QString()) << int(PlanPreviewController::Empty);
        QTest::newRow("fenced object") << QVariant(u"```json\n{\"summary\":\"s\"}\n```"_s)
                                       << int(PlanPreviewController::Structured);
        QTest::newRow("a list") << QVariant(u"[1]"_s) << int(PlanPreviewController::Raw);
        QTest::newRow("only blanks") << QVariant(u"  "_s) << int(PlanPreviewController::Raw);
    }
    void contentView()
    {
        QFETCH(QVariant, content);
        QFETCH(int, view);
        PlanPreviewController controller;
        controller.setAiContent(content);
        QCOMPARE(int(controller.contentView()), view);
        // Raw text is kept as received, untrimmed.
        if (view == PlanPreviewController::Raw)
            QCOMPARE(controller.aiContent(), content);
    }

    void minutesText()
    {
        PlanPreviewController controller;
        // Set by property name, which must match a declared property. An unknown name would only
        // create a dynamic one and leave the text unchanged.
        controller.setProperty("dailyMinutes", qint64(-5));
        // A negative number is shown as it came, neither clamped to zero nor hidden.
        QCOMPARE(controller.minutesText(), u"-5分钟"_s);
    }
};

QTEST_MAIN(TestPlanPreview)
#include "tst_plan_preview.moc"
