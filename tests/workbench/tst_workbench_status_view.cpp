// The workbench's status bar as drawn, driven with the mouse: the quota
// pill, the compact form below 760 px, the consent item through the window's
// approval presenter, and the model, usage and top-up dialogs opened from
// the bar.

#include "providers/app_providers.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "services/local_exec/local_exec.h"
#include "services/workbench_approvals.h"
#include "support/quick_items.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;

namespace {

// Approves a request the moment it arrives and keeps its title, so a test can check which question
// was asked without a dialog to click through. Q_OBJECT classes in a .cpp need the .moc include at
// the end of the file.
class ApprovingPresenter : public ApprovalPresenter
{
    Q_OBJECT
public:
    // Titles in the order of the requests. The consent test compares the whole list, so a second,
    // unexpected request fails it just as a wrong title does.
    QStringList shown;
    // The session is closed with the same decision that the task returns, so whoever waits on
    // either one gets the same answer. The body never suspends, and the result is ready when the
    // call returns.
    QCoro::Task<std::optional<ApprovalDecision>> presentApproval(const ApprovalRequest &request,
                                                                 ApprovalSession *session) override
    {
        shown << request.title;
        session->close(ApprovalDecision::approved);
        co_return ApprovalDecision::approved;
    }
};

// "used" is fixed at 0 and "remaining" repeats the allowance, so the bar sees an untouched day:
// quotaJson(false, true, 100, 0) is drawn as "额度 100/100". An allowance of -1 goes with the
// administrator's unlimited quota.
QJsonObject quotaJson(bool admin, bool checkedIn, qint64 allowance, qint64 carry, qint64 paid = 0)
{
    return QJsonObject{
        {"admin", admin},         {"checkedInToday", checkedIn}, {"allowance", allowance}, {"used", 0},
        {"remaining", allowance}, {"paidBalance", paid},         {"carry", carry},         {"baseQuota", 0}};
}

// One workbench in a real window against scripted replies. Member order matters: the world is
// built first and destroyed last, and the root item is declared after the engine and the window it
// depends on.
struct View {
    test::ScreenWorld world{QStringLiteral("/acheng")};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QStringList warnings;

    // Replies are registered before the QML is created, so requests made while it loads already
    // find them. The two model replies are empty on purpose: modelDialogFromTheBar expects both
    // notices because of them, and tests that need a catalogue replace them later.
    explicit View(int width, const QJsonObject &quota = quotaJson(false, false, 0, 5))
    {
        runTimelineProvider().reset();
        world.api().replyEnvelope("GET", QStringLiteral("/api/quota"), quota);
        world.api().replyEnvelope("GET", QStringLiteral("/api/agent/models"), QJsonArray{});
        world.api().replyEnvelope("GET", QStringLiteral("/api/agent/model"), QJsonObject{});
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Connected before the component is created, so warnings from loading are caught too. They
        // are only collected here; the destructor turns them into a failure.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(width, 800);
        QQmlComponent component(&engine);
        // The toast layer comes after the workbench because later siblings are drawn on top. The
        // workbench fills the plain Item around it, so sizing that Item is what sets the
        // workbench's width.
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { AchengWorkbench { anchors.fill: parent } ToastLayer {} }\n",
                          QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        // This sets the visual parent only. Ownership stays with the unique_ptr, which is why the
        // destructor can drop the scene before the window goes.
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(width, 800));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        settle();
    }
    // The scene goes first, while the engine and the scripted service still exist. Warnings are
    // looked at last, so one raised during teardown counts too: a test whose comparisons all
    // passed still fails on a QML warning.
    ~View()
    {
        root.reset();
        // Objects handed to deleteLater() are removed now, by asking for that event type directly.
        // Otherwise they could outlive the world they refer to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runTimelineProvider().reset();
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }
    void resize(int width)
    {
        // The root is not bound to the window's size, so both are changed; resizing the window
        // alone would leave the bar laid out for the old width.
        window.resize(width, window.height());
        root->setWidth(width);
        settle();
    }
    QQuickItem *find(const std::function<bool(QQuickItem *)> &match) const
    {
        return bm::test::findVisible(window.contentItem(), match);
    }
    // Counts drawn items by the start of their object name. "modelRow_" finds a row whatever its
    // key, which a lookup by full name could not do for a row nobody expected.
    int countNamed(const QString &prefix) const
    {
        int count = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            // isVisible() is already false for the children of a hidden item, so leaving the whole
            // branch here loses no visible match.
            if (!at->isVisible())
                return;
            if (at->objectName().startsWith(prefix))
                ++count;
            const auto children = at->childItems();
            for (QQuickItem *child : children)
                walk(child);
        };
        walk(window.contentItem());
        return count;
    }
    QQuickItem *named(const QString &name) const
    {
        return find([&](QQuickItem *i) { return i->objectName() == name; });
    }
    // Matches the whole text, not a part of it. An item with no "text" property yields an empty
    // string and so never matches the non-empty texts searched for here.
    QQuickItem *withText(const QString &text) const
    {
        return find([&](QQuickItem *i) { return i->property("text").toString() == text; });
    }
    // Sends a real press and release to the window at the item's centre: a 40 by 20 item at scene
    // position (100, 10) is clicked at (120, 20). Whatever lies on top at that point gets the
    // click, which need not be the item passed in.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre);
        settle();
    }
    // Moves the fake clock by 3 × 50 = 150 ms, running events after each step so that a timer
    // started in one step can fire in the next, then waits for a frame. QTRY_ macros run events
    // but leave this clock still, hence the settle() calls that follow them.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            world.clock.advance(50);
            QCoreApplication::processEvents();
        }
        // The flag is shared with the slot by value, so a late delivery never writes to a dead
        // local. The window as context object brings the signal to its own thread even when frames
        // are swapped on a render thread.
        auto drawn = std::make_shared<bool>(false);
        const auto connection =
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
        // Asks for a frame, since a scene with nothing to redraw would not swap one and the wait
        // would use up its full second. The wait's result is ignored: a missing frame costs time
        // but is no failure in itself.
        window.update();
        (void)QTest::qWaitFor([drawn] { return *drawn; }, 1000);
        QObject::disconnect(connection);
    }
    // Gives an empty string while the pill is not there, so QTRY_COMPARE can poll it from the
    // start without touching a null item.
    QString quotaText() const
    {
        QQuickItem *item = named(QStringLiteral("statusQuotaText"));
        return item ? item->property("text").toString() : QString();
    }
};

} // namespace

class TestWorkbenchStatusView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Uses the default quota: not checked in today, no allowance, a carry of 5. The pill then
    // shows the check-in offer in place of a used and total pair.
    void quotaPillAndCompactForm()
    {
        View v(1440);
        QTRY_COMPARE(v.quotaText(), QStringLiteral("打卡解锁 105"));
        QQuickItem *bar = v.named(QStringLiteral("statusBar"));
        QVERIFY(bar);
        QCOMPARE(bar->height(), 28.0);
        QCOMPARE(v.named(QStringLiteral("statusQuotaText"))->property("color").value<QColor>(), QColor(0xFFE08A8A));
        QVERIFY(v.named(QStringLiteral("statusConsent")));
        QVERIFY(v.named(QStringLiteral("statusModel")));
        QVERIFY(v.named(QStringLiteral("statusHelp")));
        QVERIFY(!v.named(QStringLiteral("statusMore")));

        // 759 and 760 sit on either side of the limit: 759 hides consent, model and help behind
        // the "more" item, while 760 already has the full form. Going back up also shows that the
        // switch works both ways in a living window.
        v.resize(759);
        QVERIFY(!v.named(QStringLiteral("statusConsent")));
        QVERIFY(!v.named(QStringLiteral("statusModel")));
        QVERIFY(!v.named(QStringLiteral("statusHelp")));
        QVERIFY(v.named(QStringLiteral("statusMore")));
        QVERIFY(v.named(QStringLiteral("statusWorkspace"))->width() <= 150);

        v.resize(760);
        QVERIFY(v.named(QStringLiteral("statusConsent")));
        QVERIFY(!v.named(QStringLiteral("statusMore")));
    }

    // The allowance of -1 must not reach the text as a number; the administrator flag decides the
    // wording.
    void anAdministratorHasNoLimit()
    {
        View v(1200, quotaJson(true, true, -1, 0));
        QTRY_COMPARE(v.quotaText(), QStringLiteral("额度 不限"));
    }

    void consentFromTheBar()
    {
        View v(1440);
        LocalExec &exec = LocalExec::instance();
        // LocalExec is one instance for the whole process, so consent is revoked first to give a
        // known start whatever ran before.
        test::waitFor(exec.init());
        test::waitFor(exec.revoke());
        ApprovingPresenter presenter;
        ApprovalPresenter::setWindowPresenter(&presenter);
        QTRY_VERIFY(v.withText(QStringLiteral("本机未授权")));
        v.click(v.named(QStringLiteral("statusConsent")));
        // Plain polling would not move the fake clock, so this loop settles instead: at most 20
        // rounds, or 3000 ms of fake time, ending as soon as consent is there.
        for (int i = 0; i < 20 && !exec.consent(); ++i)
            v.settle();
        QVERIFY(exec.consent());
        QCOMPARE(presenter.shown, QStringList{QStringLiteral("允许阿澄在本机执行代码？")});
        QTRY_VERIFY(v.withText(QStringLiteral("本机已授权")));
        // Revoking asks first.
        v.click(v.named(QStringLiteral("statusConsent")));
        // This question is a dialog of the window and is answered through the world's helper; the
        // presenter handles only the request to grant.
        QVERIFY(test::ScreenWorld::answerDialog(true));
        QTRY_VERIFY(!exec.consent());
        QTRY_VERIFY(v.withText(QStringLiteral("本机未授权")));
        ApprovalPresenter::setWindowPresenter(nullptr);
    }

    void consentIsOffAfterSigningOutAndBackIn()
    {
        View v(1440);
        LocalExec &exec = LocalExec::instance();
        test::waitFor(exec.init());
        test::waitFor(exec.grant());
        QTRY_VERIFY(v.withText(QStringLiteral("本机已授权")));
        // Signing out takes the stored consent with the session; the same
        // account signed in again finds it off.
        test::waitFor(StorageUtil::clear());
        // The same account id with new tokens: consent must stay off even though the account
        // matches the one that granted it.
        v.world.env.signIn(7, QStringLiteral("tok-7b"), QStringLiteral("refresh-7b"));
        v.settle();
        QVERIFY(!exec.consent());
        QTRY_VERIFY(v.withText(QStringLiteral("本机未授权")));
        // Checks that the old label is gone and not merely joined by the new one.
        QVERIFY(!v.withText(QStringLiteral("本机已授权")));
    }

    // With an empty catalogue the dialog still offers the automatic row, next to both notices.
    // Saving without a change closes the dialog and sends no PUT.
    void modelDialogFromTheBar()
    {
        View v(1440);
        v.click(v.named(QStringLiteral("statusModel")));
        QTRY_VERIFY(v.named(QStringLiteral("modelDialog")));
        v.settle();
        QVERIFY(v.named(QStringLiteral("upstreamNotice")));
        QVERIFY(v.named(QStringLiteral("catalogueNotice")));
        QVERIFY(v.named(QStringLiteral("modelRow_auto")));
        v.click(v.named(QStringLiteral("modelSave")));
        QTRY_VERIFY(!v.named(QStringLiteral("modelDialog")));
        QVERIFY(v.world.paths("PUT").isEmpty());
    }

    // The catalogue of the local service: the automatic route and one more
    // model. The workbench offers the automatic route alone; the other
    // model's state stays out of its row.
    void modelDialogOffersTheAutomaticRouteAlone()
    {
        View v(1440);
        // Replaces the empty reply given by the View's constructor. This works because the dialog
        // fetches the catalogue again when it opens, which the request count below confirms.
        v.world.api().replyEnvelope("GET", QStringLiteral("/api/agent/models"),
                                    QJsonArray{QJsonObject{{"key", "auto"},
                                                           {"name", "自动"},
                                                           {"provider", "阿澄统一调度"},
                                                           {"available", true},
                                                           {"upstreamConfigured", true},
                                                           {"default", true}},
                                               QJsonObject{{"key", "qwen-plus"},
                                                           {"name", "通义千问 Plus"},
                                                           {"provider", "阿里云"},
                                                           {"capabilities", QJsonArray{"通用对话", "代码"}},
                                                           {"available", false},
                                                           {"reason", "暂未开放"},
                                                           {"costTier", 2},
                                                           {"default", false}}});
        v.world.api().replyEnvelope("GET", QStringLiteral("/api/agent/model"), QJsonObject{{"model", "qwen-plus"}});
        // Taken before the click because the workbench may have fetched the catalogue already;
        // opening the dialog must add exactly one request.
        const int fetched = v.world.paths("GET").count(QStringLiteral("/api/agent/models"));
        v.click(v.named(QStringLiteral("statusModel")));
        QTRY_VERIFY(v.named(QStringLiteral("modelDialog")));
        v.settle();
        QCOMPARE(v.world.paths("GET").count(QStringLiteral("/api/agent/models")), fetched + 1);
        QCOMPARE(v.countNamed(QStringLiteral("modelRow_")), 1);
        QQuickItem *row = v.named(QStringLiteral("modelRow_auto"));
        QVERIFY(row);
        QVERIFY(row->isEnabled());
        // The row carries the workbench's own label, not the name "自动" that the service sent.
        QCOMPARE(row->property("semanticLabel").toString(), QStringLiteral("阿澄多模态模型 1.5"));
        QVERIFY(!v.withText(QStringLiteral("通义千问 Plus")));
        QVERIFY(!v.withText(QStringLiteral("暂未开放")));
        QVERIFY(!v.named(QStringLiteral("upstreamNotice")));
        QVERIFY(!v.named(QStringLiteral("catalogueNotice")));
        v.click(v.named(QStringLiteral("modelSave")));
        QTRY_VERIFY(!v.named(QStringLiteral("modelDialog")));
        // The service reports "qwen-plus" as the chosen model, yet saving the untouched dialog
        // sends nothing and so leaves that choice alone.
        QVERIFY(v.world.paths("PUT").isEmpty());
    }

    // The top-up dialog's second action follows the plan clicked; "取消"
    // closes it and sends nothing.
    void topUpActionFollowsThePlan_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("action");
        // With no click the price is ¥80, the same as after choosing plan_0, so the dialog opens
        // on that plan. The third row goes away and back to show that the label follows the last
        // click.
        QTest::newRow("as opened") << QStringList{} << "创建订单 ¥80";
        QTest::newRow("旗舰版") << QStringList{"plan_1"} << "创建订单 ¥150";
        QTest::newRow("旗舰版, then 专业版") << QStringList{"plan_1", "plan_0"} << "创建订单 ¥80";
    }
    void topUpActionFollowsThePlan()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, action);
        View v(1440, quotaJson(false, true, 100, 0));
        v.click(v.named(QStringLiteral("statusQuota")));
        QTRY_VERIFY(v.named(QStringLiteral("usageDialog")));
        v.settle();
        v.click(v.named(QStringLiteral("usage_upgrade")));
        QTRY_VERIFY(v.named(QStringLiteral("upgradeDialog")));
        v.settle();
        // Opening the dialogs may post on its own, so the list is compared with this snapshot and
        // not with an empty one.
        const QStringList postsBefore = v.world.paths("POST");
        for (const QString &plan : std::as_const(clicks))
            v.click(v.named(plan));
        QQuickItem *button = v.named(QStringLiteral("upgradeAction"));
        QVERIFY(button);
        QCOMPARE(button->childItems().first()->property("text").toString(), action);
        QVERIFY(!v.named(QStringLiteral("paymentPanel")));
        v.click(v.named(QStringLiteral("upgradeCancel")));
        QTRY_VERIFY(!v.named(QStringLiteral("upgradeDialog")));
        QVERIFY(v.world.api().requestsTo(QStringLiteral("/api/billing/orders")).isEmpty());
        QCOMPARE(v.world.paths("POST"), postsBefore);
    }

    // A click inside a dialog's box, on its title or on a row that cannot
    // be chosen, never reaches the barrier behind it: the dialog stays.
    void clicksInsideADialogKeepItOpen_data()
    {
        QTest::addColumn<QStringList>("opening"); // items clicked in turn to open the dialog
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("target"); // an item's name, else its text
        QTest::newRow("model dialog: title") << QStringList{"statusModel"} << "modelDialog"
                                             << "模型路由";
        QTest::newRow("model dialog: unavailable row") << QStringList{"statusModel"} << "modelDialog"
                                                       << "modelRow_auto";
        QTest::newRow("usage dialog: title") << QStringList{"statusQuota"} << "usageDialog"
                                             << "我的用量";
        QTest::newRow("top-up dialog: title") << QStringList{"statusQuota", "usage_upgrade"} << "upgradeDialog"
                                              << "升级额度";
        QTest::newRow("top-up dialog: a plan") << QStringList{"statusQuota", "usage_upgrade"} << "upgradeDialog"
                                               << "plan_1";
    }
    void clicksInsideADialogKeepItOpen()
    {
        QFETCH(QStringList, opening);
        QFETCH(QString, dialog);
        QFETCH(QString, target);
        View v(1440, quotaJson(false, true, 100, 0));
        // Set before the dialog opens, since it fetches on opening. "available" being false is
        // what makes modelRow_auto the row that cannot be chosen.
        v.world.api().replyEnvelope(
            "GET", QStringLiteral("/api/agent/models"),
            QJsonArray{QJsonObject{{"key", "auto"}, {"available", false}, {"reason", "维护中"}}});
        for (const QString &name : std::as_const(opening)) {
            QTRY_VERIFY(v.named(name));
            v.settle();
            v.click(v.named(name));
        }
        QTRY_VERIFY(v.named(dialog));
        v.settle();
        // "modelRow_auto" and "plan_1" are found by name; a title such as "模型路由" matches no name
        // and is then looked up by its text.
        QQuickItem *item = v.named(target);
        if (!item)
            item = v.withText(target);
        QVERIFY(item);
        v.click(item);
        // click() has settled once already. The second round gives a dialog that was wrongly told
        // to close time to disappear before the check.
        v.settle();
        QVERIFY(v.named(dialog));
    }

    // Walks from the bar through usage to top-up: the paid balance of 12500 is grouped as
    // "12,500", no check-in button is offered because today is checked in, and the top-up dialog
    // takes the place of the usage dialog.
    void usageAndTopUpFromTheBar()
    {
        View v(1440, quotaJson(false, true, 100, 0, 12500));
        QTRY_COMPARE(v.quotaText(), QStringLiteral("额度 100/100"));
        v.click(v.named(QStringLiteral("statusQuota")));
        QTRY_VERIFY(v.named(QStringLiteral("usageDialog")));
        v.settle();
        QCOMPARE(v.named(QStringLiteral("usagePaidText"))->property("text").toString(), QStringLiteral("12,500"));
        QVERIFY(v.withText(QStringLiteral("剩余")));
        QVERIFY(!v.named(QStringLiteral("usage_checkin")));
        v.click(v.named(QStringLiteral("usage_upgrade")));
        QTRY_VERIFY(v.named(QStringLiteral("upgradeDialog")));
        QVERIFY(!v.named(QStringLiteral("usageDialog")));
        v.click(v.named(QStringLiteral("upgradeCancel")));
        QTRY_VERIFY(!v.named(QStringLiteral("upgradeDialog")));
        QVERIFY(v.world.api().requestsTo(QStringLiteral("/api/billing/orders")).isEmpty());
    }
};

QTEST_MAIN(TestWorkbenchStatusView)
#include "tst_workbench_status_view.moc"
