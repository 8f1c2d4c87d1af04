// The workbench's status bar: the quota pill's text and colour, the stage
// item, the elapsed time and its ticker on the clock, the bar's height, the
// model label and the automatic route, and the consent toggle with its
// revoke confirmation and consent request, following the signed-in account.

#include "design/theme.h"
#include "models/agent_model_row.h"
#include "providers/app_providers.h"
#include "screens/ai/workbench/workbench_status.h"
#include "services/local_exec/local_exec.h"
#include "support/fake_clock.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace bm;

namespace {

// Fields not passed in keep the defaults of QuotaModel. The last four arguments are all qint64, in
// the order allowance, remaining, carry, base, so swapping two of them still compiles and only
// shows up as a wrong label.
QuotaModel quota(bool admin, bool checkedIn, qint64 allowance, qint64 remaining, qint64 carry, qint64 base)
{
    QuotaModel q;
    q.admin = admin;
    q.checkedInToday = checkedIn;
    q.allowance = allowance;
    q.remaining = remaining;
    q.carry = carry;
    q.baseQuota = base;
    return q;
}

// Shows each consent request and answers it with `answer`; none leaves it
// to its countdown.
class AnsweringPresenter : public ApprovalPresenter
{
    Q_OBJECT
public:
    // Holds the decision for every request this presenter gets; set it to nullopt before the
    // request is made to take the timeout path instead.
    std::optional<ApprovalDecision> answer = ApprovalDecision::approved;
    QList<ApprovalRequest> shown;

    // With an answer set, the session is closed and the task ends at once, without using the
    // clock. Without one, the countdown runs on the session and this coroutine looks at it once
    // per 1000 ms of Clock time, so it may return up to a second after the countdown has finished.
    // A test has to keep moving the fake clock for that last sleep to end.
    QCoro::Task<std::optional<ApprovalDecision>> presentApproval(const ApprovalRequest &request,
                                                                 ApprovalSession *session) override
    {
        // Recorded before the first suspension, so a test can see that the request was shown while
        // it is still unanswered.
        shown << request;
        if (answer) {
            session->close(*answer);
            co_return answer;
        }
        // The countdown lives in the coroutine's frame and works on the session across the sleeps
        // below, so the session has to stay alive until this task ends.
        ApprovalCountdown countdown(session, request.timeoutMs);
        countdown.start();
        while (!countdown.isFinished())
            co_await Clock::instance().sleep(1000);
        co_return countdown.decision();
    }
};

// Runs `task` to its end, moving the fake clock on so that the approval
// queue's gap between dialogs passes.
template<class T>
T drive(test::FakeClock &clock, QCoro::Task<T> &&task)
{
    // The flag and the result are shared with the runner rather than kept as plain locals, because
    // a task that outlasts both waits below would otherwise write to a stack frame that is gone.
    auto done = std::make_shared<bool>(false);
    auto result = std::make_shared<std::optional<T>>();
    // The lambda captures nothing and takes everything as parameters. Its closure is a temporary
    // that dies at the end of this statement, while parameters are moved into the coroutine's
    // frame and survive its suspensions.
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<bool> d,
                     std::shared_ptr<std::optional<T>> r) -> QCoro::Task<void> {
        *r = co_await std::move(t);
        *d = true;
    }(std::move(task), done, result);
    // At most 2000 steps of 50 ms, which is 100 s of fake time and so more than the 60 s a consent
    // request waits. Events are processed after each step so that continuations woken by the clock
    // can run before the next one.
    for (int i = 0; i < 2000 && !*done; ++i) {
        clock.advance(50);
        QCoreApplication::processEvents();
    }
    // What is left runs on real time (files, threads): a busy machine may
    // need longer than the loop above.
    (void)QTest::qWaitFor([&done] { return *done; }, 10000);
    // A task that has not finished by now yields a default T, so T must be default-constructible.
    return result->value_or(T{});
}

// The version for tasks without a result: std::optional<void> cannot be formed, so the template
// above cannot serve them, and overload resolution prefers this plain function. QVERIFY returns
// only from this function, so after a timeout the test is marked as failed but the caller's
// following lines still run.
void drive(test::FakeClock &clock, QCoro::Task<void> &&task)
{
    auto done = std::make_shared<bool>(false);
    auto runner = [](QCoro::Task<void> t, std::shared_ptr<bool> d) -> QCoro::Task<void> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), done);
    for (int i = 0; i < 2000 && !*done; ++i) {
        clock.advance(50);
        QCoreApplication::processEvents();
    }
    // What is left runs on real time (files, threads): a busy machine may
    // need longer than the loop above.
    QVERIFY(QTest::qWaitFor([&done] { return *done; }, 10000));
}

// Builds a timeline state with whatever status is given, also idle or failed ones. The start time
// is always filled in, which lets stageItem show that wbStage drops it for runs that are not
// active.
RunTimelineState running(const QString &status, const QString &progress, const QDateTime &start)
{
    RunTimelineState s;
    s.runId = 5;
    s.status = status;
    s.progressText = progress;
    s.startedAt = start;
    return s;
}

} // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name, which then runs once per row. The timeline provider and LocalExec are
// shared by the whole process, so a test that checks them first puts them in a known state instead
// of relying on the order of the slots.
class TestWorkbenchStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows follow the order in which the cases win: no quota yet, then unlimited, then not
    // checked in, then the remaining/allowance pair.
    void quotaLabelAndTone_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QuotaModel>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        const int tertiary = int(WbQuotaTone::tertiary), secondary = int(WbQuotaTone::secondary),
                  danger = int(WbQuotaTone::danger);
        QTest::newRow("loading") << false << QuotaModel{} << "额度 …" << tertiary;
        // Admin wins over everything else: this account has not checked in and has nothing left,
        // yet it gets neither the check-in prompt nor the danger tone.
        QTest::newRow("admin") << true << quota(true, false, 0, 0, 0, 0) << "额度 不限" << secondary;
        // A negative allowance means unlimited, so the remaining 3 is not shown.
        QTest::newRow("unlimited") << true << quota(false, true, -1, 3, 0, 0) << "额度 不限" << secondary;
        // With no carry the label names no amount, even though a base of 50 is known.
        QTest::newRow("not checked in, nothing carried")
            << true << quota(false, false, 0, 0, 0, 50) << "打卡解锁额度" << danger;
        // The amount is what checking in would give, carry plus base. A base of 0 counts as 100,
        // hence 5 + 100 = 105, while the next row uses its own base: 5 + 30 = 35.
        QTest::newRow("carry 5, no base") << true << quota(false, false, 0, 0, 5, 0) << "打卡解锁 105" << danger;
        QTest::newRow("carry 5, base 30") << true << quota(false, false, 0, 0, 5, 30) << "打卡解锁 35" << danger;
        // Zero left turns the tone to danger while the label keeps its usual form. Carry and base
        // play no part once the account has checked in.
        QTest::newRow("checked in, none left") << true << quota(false, true, 60, 0, 0, 50) << "额度 0/60" << danger;
        QTest::newRow("checked in") << true << quota(false, true, 60, 42, 10, 50) << "额度 42/60" << secondary;
    }
    void quotaLabelAndTone()
    {
        QFETCH(bool, known);
        QFETCH(QuotaModel, value);
        QFETCH(QString, label);
        QFETCH(int, tone);
        // An unknown quota is nullopt, which differs from a default QuotaModel: the value column
        // is ignored in the loading row.
        const std::optional<QuotaModel> q = known ? std::optional<QuotaModel>(value) : std::nullopt;
        QCOMPARE(wbQuotaLabel(q), label);
        QCOMPARE(int(wbQuotaTone(q)), tone);
        ThemeTokens tokens;
        tokens.setDark(true);
        // The expected colour is derived from the row's tone, so a colour that stops matching its
        // tone fails here even when label and tone are right.
        const QColor expected = tone == int(WbQuotaTone::danger) ? tokens.wDanger()
            : tone == int(WbQuotaTone::tertiary)                 ? tokens.wTextTertiary()
                                                                 : tokens.wTextSecondary();
        QCOMPARE(wbQuotaColor(tokens, q), expected);
    }

    // A failed run wins over its progress text and over local scripts. An active run comes next,
    // with its progress text or, if that is empty, the generic running text. The count of local
    // scripts shows only when the run is idle or completed, and it has no start time and therefore
    // no elapsed time.
    void stageItem_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<int>("localRuns");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("timed");
        QTest::newRow("idle") << "IDLE"
                              << "" << 0 << "" << false << false;
        QTest::newRow("idle, two scripts") << "IDLE"
                                           << "" << 2 << "本机运行中 · 2" << false << false;
        QTest::newRow("completed, one script") << "COMPLETED"
                                               << "" << 1 << "本机运行中 · 1" << false << false;
        QTest::newRow("running, no stage") << "RUNNING"
                                           << "" << 2 << "运行中" << false << true;
        QTest::newRow("queued with progress") << "QUEUED"
                                              << "排队中" << 0 << "排队中" << false << true;
        // Neither the progress text "x" nor the 3 local scripts reach the label, and the start is
        // dropped so that no time keeps counting.
        QTest::newRow("failed") << "FAILED"
                                << "x" << 3 << "处理未完成" << true << false;
        QTest::newRow("cancelled") << "CANCELLED"
                                   << "" << 0 << "" << false << false;
    }
    void stageItem()
    {
        QFETCH(QString, status);
        QFETCH(QString, progress);
        QFETCH(int, localRuns);
        QFETCH(QString, text);
        QFETCH(bool, failed);
        QFETCH(bool, timed);
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        const WbStage stage = wbStage(running(status, progress, start), localRuns);
        QCOMPARE(stage.text.value_or(QString()), text);
        // Nothing to show must be nullopt and not an empty string; value_or in the line above
        // would hide that difference.
        QCOMPARE(stage.text.has_value(), !text.isEmpty());
        QCOMPARE(stage.failed, failed);
        QCOMPARE(stage.start.isValid(), timed);
        if (timed)
            QCOMPARE(stage.start, start);
    }

    // Milliseconds are cut down to whole seconds, never rounded up: 59,999 ms is still 00:59.
    // Minutes are not turned into hours, so 4503 s gives 75 minutes and 3 seconds, and past 99 the
    // minutes simply take a third digit.
    void elapsed_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("9 s") << qint64(9'400) << "00:09";
        QTest::newRow("59 s") << qint64(59'999) << "00:59";
        QTest::newRow("1 min") << qint64(60'000) << "01:00";
        QTest::newRow("75 min 3 s") << qint64((75 * 60 + 3) * 1000) << "75:03";
        QTest::newRow("past two digits") << qint64((123 * 60 + 45) * 1000) << "123:45";
        // A start later than the current time is held at zero, so no minus sign can appear.
        QTest::newRow("clock behind the start") << qint64(-5000) << "00:00";
    }
    void elapsed()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(wbElapsedText(ms), text);
    }

    // The input is the scaled font size, with 11 as the unscaled one. The rows fit 28 + 16 ×
    // (scaled / 11 − 1), with the factor held between 1 and 2: 16.5 / 11 = 1.5 gives 28 + 8 = 36,
    // and 22 / 11 = 2 gives 44. Size 9 would fall below 28 and size 40 would go past 44 without
    // those limits.
    void barHeight_data()
    {
        QTest::addColumn<double>("scaled");
        QTest::addColumn<double>("height");
        QTest::newRow("normal") << 11.0 << 28.0;
        QTest::newRow("smaller text keeps 28") << 9.0 << 28.0;
        QTest::newRow("1.5") << 16.5 << 36.0;
        QTest::newRow("2") << 22.0 << 44.0;
        QTest::newRow("held at 2") << 40.0 << 44.0;
    }
    void barHeight()
    {
        QFETCH(double, scaled);
        QFETCH(double, height);
        QCOMPARE(wbStatusBarHeight(scaled), height);
    }

    void modelLabel_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QString>("label");
        // A null name leaves the key out of the object altogether, which is how the fallback to
        // the key is tested. The default flag is a QJsonValue so that a row can also carry a value
        // of the wrong type.
        const auto row = [](const char *key, const char *name, QJsonValue isDefault) {
            QJsonObject o{{QStringLiteral("key"), QString::fromUtf8(key)}, {QStringLiteral("default"), isDefault}};
            if (name)
                o.insert(QStringLiteral("name"), QString::fromUtf8(name));
            return o;
        };
        QTest::newRow("empty") << QJsonArray{} << "自动";
        // The automatic route has a fixed label; the name sent with its row is not used.
        QTest::newRow("auto marked default")
            << QJsonArray{row("auto", "自动路由", true), row("m1", "M1", false)} << "自动";
        QTest::newRow("another default") << QJsonArray{row("m1", "模型一", true)} << "模型一";
        QTest::newRow("default without name") << QJsonArray{row("m2", nullptr, true)} << "m2";
        // The search stops at the first default row, so the later 模型一 is not reached although it
        // is marked as well.
        QTest::newRow("only the first default counts")
            << QJsonArray{row("auto", nullptr, true), row("m1", "模型一", true)} << "自动";
        QTest::newRow("default must be exactly true")
            << QJsonArray{row("m1", "模型一", QStringLiteral("true"))} << "自动";
        // A default row without a key is treated as no choice at all, even when it has a name.
        QTest::newRow("empty key") << QJsonArray{row("", "无名", true)} << "自动";
    }
    void modelLabel()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QString, label);
        QList<QJsonObject> objects;
        // std::as_const keeps the loop from detaching the implicitly shared array.
        for (const QJsonValue &v : std::as_const(rows))
            objects << v.toObject();
        QCOMPARE(agentModelLabel(AgentModelRow::listFromJson(objects)), label);
    }

    // The flags come from the row with the key "auto", wherever it stands in the list, or else
    // from the first row. A flag that is missing, null or not a boolean counts as true; only a
    // JSON false turns it off.
    void automaticRoute_data()
    {
        QTest::addColumn<QJsonArray>("catalogue");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("upstream");
        QTest::addColumn<QString>("reason");
        // With no row to read from, the route still counts as available but its upstream does not
        // count as configured, unlike a row that merely lacks the flag.
        QTest::newRow("empty catalogue") << QJsonArray{} << true << false << "";
        QTest::newRow("auto row missing flags")
            << QJsonArray{QJsonObject{{"key", "auto"}, {"available", QJsonValue::Null}}} << true << true << "";
        QTest::newRow("auto row unavailable")
            << QJsonArray{QJsonObject{{"key", "m1"}, {"available", true}},
                          QJsonObject{{"key", "auto"}, {"available", false}, {"reason", "维护中"}}}
            << false << true << "维护中";
        // The catalogue lists more models, but the workbench offers only the
        // automatic route; another row's state never leaks into it.
        QTest::newRow("auto and another unavailable model") << QJsonArray{QJsonObject{{"key", "auto"},
                                                                                      {"name", "自动"},
                                                                                      {"available", true},
                                                                                      {"upstreamConfigured", true},
                                                                                      {"default", true}},
                                                                          QJsonObject{{"key", "qwen-plus"},
                                                                                      {"name", "通义千问 Plus"},
                                                                                      {"available", false},
                                                                                      {"reason", "暂未开放"},
                                                                                      {"costTier", 2}}}
                                                            << true << true << "";
        QTest::newRow("another model listed before auto") << QJsonArray{QJsonObject{{"key", "qwen-plus"},
                                                                                    {"available", false},
                                                                                    {"upstreamConfigured", false},
                                                                                    {"reason", "暂未开放"}},
                                                                        QJsonObject{{"key", "auto"}}}
                                                          << true << true << "";
        // m1 supplies both flags because it comes first; m2, which would read as true for both, is
        // not considered.
        QTest::newRow("no auto row: the first row")
            << QJsonArray{QJsonObject{{"key", "m1"}, {"upstreamConfigured", false}, {"available", false}},
                          QJsonObject{{"key", "m2"}}}
            << false << false << "";
        // The text "false" and the number 0 are not JSON booleans, so neither turns its flag off.
        QTest::newRow("flags as text are not false")
            << QJsonArray{QJsonObject{{"key", "auto"}, {"available", "false"}, {"upstreamConfigured", 0}}} << true
            << true << "";
        // A reason of another type is dropped, while the unavailable flag beside it still counts.
        QTest::newRow("reason not text") << QJsonArray{QJsonObject{{"key", "auto"},
                                                                   {"available", false},
                                                                   {"reason", QJsonArray{"a"}}}}
                                         << false << true << "";
    }
    void automaticRoute()
    {
        QFETCH(QJsonArray, catalogue);
        QList<QJsonObject> objects;
        for (const QJsonValue &v : std::as_const(catalogue))
            objects << v.toObject();
        // Key, title, subtitle and the default mark are the same for every row of the table, even
        // when the state was taken from a row with another key. Only availability, upstream and
        // reason depend on the catalogue.
        const AgentModelRow row = AgentModelRow::automaticRoute(objects);
        QCOMPARE(row.key, QStringLiteral("auto"));
        QCOMPARE(row.title(), QStringLiteral("阿澄多模态模型 1.5"));
        QCOMPARE(row.subtitle(), QStringLiteral("阿澄统一调度 · 多模态 · 通用对话"));
        QVERIFY(row.isDefault);
        QFETCH(bool, available);
        QFETCH(bool, upstream);
        QFETCH(QString, reason);
        QCOMPARE(row.available, available);
        QCOMPARE(row.upstreamConfigured, upstream);
        QCOMPARE(row.reason.value_or(QString()), reason);
        QCOMPARE(row.reason.has_value(), !reason.isEmpty());
    }

    // The cost tier is cut to a whole number and drawn as that many ¥ signs, at most five: 2.9
    // gives two. Zero, negative and non-numeric tiers give none.
    void rowSides_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("side");
        QTest::newRow("tier 2.9") << QJsonObject{{"key", "a"}, {"costTier", 2.9}} << ""
                                  << "¥¥";
        QTest::newRow("tier 0") << QJsonObject{{"key", "a"}, {"costTier", 0}} << ""
                                << "";
        QTest::newRow("negative tier") << QJsonObject{{"key", "a"}, {"costTier", -3}} << ""
                                       << "";
        QTest::newRow("tier as text") << QJsonObject{{"key", "a"}, {"costTier", "3"}} << ""
                                      << "";
        // 1e300 does not fit in any integer type, and converting it unchecked is undefined in C++,
        // so this row guards the order of capping and converting.
        QTest::newRow("huge tier is capped") << QJsonObject{{"key", "a"}, {"costTier", 1e300}} << ""
                                             << "¥¥¥¥¥";
        // Empty strings are left out of the subtitle, so no separator or gap is left where the
        // provider and the first capability would have been.
        QTest::newRow("empty capability, no provider")
            << QJsonObject{{"key", "a"}, {"provider", ""}, {"capabilities", QJsonArray{"", "多模态"}}} << "多模态"
            << "";
        QTest::newRow("unavailable with reason over the tier")
            << QJsonObject{{"key", "a"}, {"provider", "P"}, {"available", false}, {"reason", "暂停"}, {"costTier", 1}}
            << "P"
            << "暂停";
        // The reason counts only for an unavailable model. This row has no available flag and so
        // counts as available, which leaves its tier visible.
        QTest::newRow("available keeps the tier")
            << QJsonObject{{"key", "a"}, {"reason", "暂停"}, {"costTier", 1}} << ""
            << "¥";
    }
    void rowSides()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, subtitle);
        QFETCH(QString, side);
        const AgentModelRow row = AgentModelRow::fromJson(json);
        QCOMPARE(row.subtitle(), subtitle);
        // The reason and the cost signs share one place in a row, and the reason takes it whenever
        // there is one.
        QCOMPARE(row.reasonText().isEmpty() ? row.costSigns() : row.reasonText(), side);
    }

    // Pins the exact wording and the limits the user agrees to. The 60000 ms timeout is also what
    // the unanswered cases further down wait for, so a longer one may need more clock steps there.
    void consentRequest()
    {
        const ApprovalRequest r = wbExecConsentRequest(QStringLiteral("/home/u/code"));
        QCOMPARE(r.kind, ApprovalKind::run);
        QCOMPARE(r.title, QStringLiteral("允许阿澄在本机执行代码？"));
        QCOMPARE(r.target, QStringLiteral("/home/u/code"));
        QCOMPARE(r.confirmLabel, QStringLiteral("允许并运行"));
#ifdef Q_OS_WIN
        QCOMPARE(r.scope, QStringLiteral("本机 · Windows 账户"));
#else
        QCOMPARE(r.scope, QStringLiteral("本机 · Linux 账户"));
#endif
        QCOMPARE(r.detail,
                 QStringLiteral("以当前账户完全访问权限执行：可读写文件、启动进程、访问网络。单次运行 120 "
                                "秒、依赖安装 10 分钟超时自动终止；可随时在状态栏撤销授权。"));
        QCOMPARE(r.timeoutMs, qint64(60000));
        // Consent is given for the machine and not for one run, so the request carries no run id.
        QVERIFY(!r.runId);
    }

    void stageLabelTicksEachSecondAndRestartsWithANewStart()
    {
        test::FakeClock clock;
        clock.setNowMs(1'700'000'000'000);
        WbStageLabelState label;
        label.setStageText(QStringLiteral("读取文件"));
        QCOMPARE(label.text(), QStringLiteral("读取文件"));
        QVERIFY(!label.ticking());
        // The spy is attached after the first text is set, and it is cleared before each advance
        // below, so the counts hold only the changes made by the ticker.
        QSignalSpy ticks(&label, &WbStageLabelState::textChanged);
        label.setStartMs(clock.nowMs() - 9'000);
        QVERIFY(label.ticking());
        QCOMPARE(label.text(), QStringLiteral("读取文件 · 00:09"));
        ticks.clear();
        // Three seconds must give three separate changes and not one jump, and 9 s + 3 s reads
        // 00:12.
        clock.advance(3'000);
        QCOMPARE(ticks.size(), 3);
        QCOMPARE(label.text(), QStringLiteral("读取文件 · 00:12"));
        // A different start: the old ticker goes, a new one counts from it.
        label.setStartMs(clock.nowMs() - (75 * 60 + 3) * 1000);
        QCOMPARE(label.text(), QStringLiteral("读取文件 · 75:03"));
        ticks.clear();
        clock.advance(1'000);
        // Exactly one change in one second shows that the earlier ticker is gone; if both were
        // running there would be two.
        QCOMPARE(ticks.size(), 1);
        // No start: no elapsed time and no ticker.
        label.setStartMs(0);
        QVERIFY(!label.ticking());
        ticks.clear();
        clock.advance(5'000);
        QCOMPARE(ticks.size(), 0);
        QCOMPARE(label.text(), QStringLiteral("读取文件"));
    }

    // The replies are registered before the model is created, so that its first requests already
    // find them. The tooltip comes from the current model and the label from the default row of
    // the list, which is why they may name different models here.
    void statusModelFollowsItsSources()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        world.api().replyEnvelope("GET", QStringLiteral("/api/quota"),
                                  QJsonObject{{"admin", false},
                                              {"checkedInToday", false},
                                              {"allowance", 0},
                                              {"used", 0},
                                              {"remaining", 0},
                                              {"paidBalance", 0},
                                              {"carry", 5},
                                              {"baseQuota", 0}});
        world.api().replyEnvelope("GET", QStringLiteral("/api/agent/model"), QJsonObject{{"model", "qwen"}});
        world.api().replyEnvelope("GET", QStringLiteral("/api/agent/models"),
                                  QJsonArray{QJsonObject{{"key", "auto"}, {"default", true}}});
        runTimelineProvider().reset();
        WorkbenchStatusModel status;
        // Checked before the event loop has run, when the quota reply cannot have arrived yet.
        QCOMPARE(status.quotaText(), QStringLiteral("额度 …"));
        QCOMPARE(status.quotaTone(), WbQuotaTone::tertiary);
        // The base quota is 0 here, so the amount is the carry of 5 plus the 100 that stands in
        // for it.
        QTRY_COMPARE(status.quotaText(), QStringLiteral("打卡解锁 105"));
        QCOMPARE(status.quotaTone(), WbQuotaTone::danger);
        QTRY_COMPARE(status.modelTooltip(), QStringLiteral("当前模型：qwen"));
        QCOMPARE(status.modelLabel(), QStringLiteral("自动"));

        // A run that starts shows its stage and start; a failed one keeps
        // "处理未完成" in red.
        QVERIFY(!status.stageShown());
        runTimelineProvider().beginRun(77);
        QTRY_VERIFY(status.stageShown());
        QVERIFY(status.stageStartMs() > 0);
        runTimelineProvider().fail(QStringLiteral("x"), 77);
        QTRY_COMPARE(status.stageText(), QStringLiteral("处理未完成"));
        QVERIFY(status.stageFailed());
        // A zero start is what makes the stage label stop its ticker, so a failed run does not go
        // on counting.
        QCOMPARE(status.stageStartMs(), qint64(0));
        runTimelineProvider().reset();
        QTRY_VERIFY(!status.stageShown());
    }

    void awaitingApprovalWinsOverTheStage()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        runTimelineProvider().reset();
        // Declared before the model, which is given its address, so that it is destroyed after the
        // model.
        AnsweringPresenter presenter;
        presenter.answer = std::nullopt; // left to its countdown
        WorkbenchStatusModel status;
        status.setPresenter(&presenter);
        runTimelineProvider().beginRun(78);
        QTRY_VERIFY(status.stageShown());
        QVERIFY(!status.awaitingApproval());
        // Starts as true, so that the false checked at the end can only come from the dialog's own
        // result.
        bool answered = true;
        bool done = false;
        auto asking = [](WorkbenchStatusModel *s, bool *a, bool *d) -> QCoro::Task<void> {
            *a = co_await s->showConsentDialog();
            *d = true;
        }(&status, &answered, &done);
        QTRY_VERIFY(status.awaitingApproval());
        // Up to 20 steps of 50 ms, one second in all, for the approval queue to get past its gap
        // and hand the request to the presenter.
        for (int i = 0; i < 20 && presenter.shown.isEmpty(); ++i) {
            world.clock.advance(50);
            QCoreApplication::processEvents();
        }
        QCOMPARE(presenter.shown.size(), 1);
        // Unanswered for 60 seconds: refused, nothing granted.
        for (int i = 0; i < 200 && !done; ++i) {
            world.clock.advance(500);
            QCoreApplication::processEvents();
        }
        QVERIFY(done);
        QVERIFY(!answered);
        // The presenter's last pause ends too.
        for (int i = 0; i < 4; ++i) {
            world.clock.advance(1000);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(!status.awaitingApproval());
        runTimelineProvider().reset();
    }

    // The starting consent decides which path the toggle takes, and so how the answer column is
    // read: as a button of the revoke confirmation or as an ApprovalDecision.
    void consentToggle_data()
    {
        QTest::addColumn<bool>("grantedBefore");
        // Revoking: the confirmation's answer, 1 "撤销", 0 "保留", -1 dismissed.
        // Granting: the consent request's decision, -1 left to its countdown.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("grantedAfter");
        QTest::newRow("revoke: 撤销") << true << 1 << false;
        QTest::newRow("revoke: 保留") << true << 0 << true;
        QTest::newRow("revoke: dismissed") << true << -1 << true;
        QTest::newRow("grant: approved") << false << int(ApprovalDecision::approved) << true;
        QTest::newRow("grant: rejected") << false << int(ApprovalDecision::rejected) << false;
        QTest::newRow("grant: cancelled") << false << int(ApprovalDecision::cancelled) << false;
        QTest::newRow("grant: unanswered for 60 s") << false << -1 << false;
    }
    void consentToggle()
    {
        QFETCH(bool, grantedBefore);
        QFETCH(int, answer);
        QFETCH(bool, grantedAfter);
        test::ScreenWorld world(QStringLiteral("/acheng"));
        LocalExec &exec = LocalExec::instance();
        test::waitFor(exec.init());
        // The consent is set explicitly for each row, because LocalExec is shared and may still
        // hold what an earlier row left.
        if (grantedBefore)
            test::waitFor(exec.grant());
        else
            test::waitFor(exec.revoke());
        AnsweringPresenter presenter;
        // Revoke rows pass their 0 or 1 through this cast too, but it has no effect there: that
        // path never asks the presenter, as the check on presenter.shown confirms.
        presenter.answer = answer >= 0 ? std::optional<ApprovalDecision>(ApprovalDecision(answer)) : std::nullopt;
        WorkbenchStatusModel status;
        status.setPresenter(&presenter);
        status.setWorkspacePath(QStringLiteral("/tmp/ws"));
        QCOMPARE(status.consent(), grantedBefore);
        // A QCoro task starts running as soon as it is called, so the revoke dialog can be open
        // before anything awaits the task. It is kept here so that the dialog can be answered
        // first and the task then driven to its end.
        auto toggled = status.toggleConsentTask();
        if (grantedBefore) {
            QTRY_VERIFY(DialogStack::instance()->top() != nullptr);
            QCOMPARE(test::ScreenWorld::openDialogText(),
                     QStringLiteral("撤销本机执行授权|撤销后阿澄写出的代码将无法在本机运行，直到你再次授权。"));
            DialogRequest *dialog = DialogStack::instance()->top();
            QCOMPARE(dialog->confirmText(), QStringLiteral("撤销"));
            QCOMPARE(dialog->cancelText(), QStringLiteral("保留"));
            if (answer == 1)
                dialog->confirm();
            else if (answer == 0)
                dialog->cancel();
            else
                dialog->dismiss();
            QVERIFY(presenter.shown.isEmpty());
        }
        // For the unanswered row this also plays out the 60 s countdown: 1200 of the 2000 steps of
        // 50 ms.
        drive(world.clock, std::move(toggled));
        // The approval queue shows its next dialog only after a 150-ms gap on
        // this world's clock: let it pass before the world goes.
        for (int i = 0; i < 5; ++i) {
            world.clock.advance(50);
            QCoreApplication::processEvents();
        }
        QCOMPARE(exec.consent(), grantedAfter);
        // LocalExec has to be right as soon as the task has ended, while the model may need a few
        // events to follow it.
        QTRY_COMPARE(status.consent(), grantedAfter);
        if (!grantedBefore) {
            QCOMPARE(presenter.shown.size(), 1);
            QCOMPARE(presenter.shown.first().target, QStringLiteral("/tmp/ws"));
        }
        QVERIFY(!status.busy());
        // Leaves the shared consent off for whatever test runs next.
        test::waitFor(exec.revoke());
    }

    // Clearing the storage stands for signing out. The consent must go with it and must not return
    // with the next sign-in, since running code on this machine has to be granted anew.
    void consentIsOffAfterSigningOutAndBackIn()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        LocalExec &exec = LocalExec::instance();
        test::waitFor(exec.init());
        test::waitFor(exec.grant());
        WorkbenchStatusModel status;
        QVERIFY(status.consent());
        test::waitFor(StorageUtil::clear());
        // The model learns of the sign-out through events, hence the retry. The checks after the
        // sign-in are immediate, as nothing should switch the consent back on.
        QTRY_VERIFY(!status.consent());
        world.env.signIn(7, QStringLiteral("tok-7b"), QStringLiteral("refresh-7b"));
        QVERIFY(!exec.consent());
        QVERIFY(!status.consent());
    }

    void compactMenuOffersTheConsentAndTheModel()
    {
        test::ScreenWorld world(QStringLiteral("/acheng"));
        test::waitFor(LocalExec::instance().init());
        // The first menu label depends on the consent, so it is switched off before the model is
        // created.
        test::waitFor(LocalExec::instance().revoke());
        AnsweringPresenter presenter;
        WorkbenchStatusModel status;
        status.setPresenter(&presenter);
        QSignalSpy model(&status, &WorkbenchStatusModel::modelDialogRequested);
        status.showCompactStatusMenu();
        QTRY_VERIFY(DialogStack::instance()->top() != nullptr);
        DialogRequest *menu = DialogStack::instance()->top();
        QCOMPARE(menu->title(), QStringLiteral("状态"));
        QStringList labels;
        for (const QVariant &item : menu->items())
            labels << item.toMap().value(QStringLiteral("label")).toString();
        QCOMPARE(labels,
                 (QStringList{QStringLiteral("本机执行：未授权（点击授权）"), QStringLiteral("模型：自动"),
                              QStringLiteral("快捷键：Ctrl K 命令 · Ctrl S 保存 · Ctrl B 文件栏")}));
        // Items are chosen by their position: 0 is the consent, 1 the model, 2 the line of
        // shortcuts. Reordering the menu means changing this index too.
        menu->choose(1);
        QTRY_COMPARE(model.size(), 1);
    }
};

// Supplies main() and runs the slots. The moc include after it is needed because classes with
// Q_OBJECT are defined in this .cpp and not in a header.
QTEST_MAIN(TestWorkbenchStatus)
#include "tst_workbench_status.moc"
