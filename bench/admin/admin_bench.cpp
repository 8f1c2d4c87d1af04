// The administrator's "用户" tab with 10,000 users: the time to read the
// answer into records (beside a bare walk over the same JSON as the
// reference), and every frame's interval while the list scrolls from top to
// bottom. Prints the load average beside the figures. Not a test: run it by
// hand under a display, e.g. `DISPLAY=:65 build/app/bench/admin/admin_bench`.

#include "frame_bench.h"
#include "models/personal_records.h"
#include "providers/app_providers.h"
#include "screens/admin/admin_dashboard_state.h"
#include "support/session_env.h"
#include "utils/preference_store.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace bm;

namespace {

// Builds one set of fake user records and uses it twice: as bytes parsed again in each timing
// round, and as the canned reply the QML page loads its rows from. The reading phase needs no
// window and prints its figures before any page exists. The scrolling phase then puts session,
// role and replies in place, creates the providers, loads the page, waits for the full list and
// only then switches tab and moves it. A failed check ends the run with exit code 1, leaving
// figures already printed.
constexpr int kUsers = 10000;
constexpr int kReads = 20;

// Fields derive from the index alone, so every run reads the same data. For i = 500: id 501, phone
// 13900000500, ADMIN, not active, 18500 % 900 = 500 minutes, 3959500 % 200000 = 159500 tokens. The
// largest product, 9999 * 7919, still fits an int.
QJsonArray manyUsers()
{
    QJsonArray users;
    for (int i = 0; i < kUsers; ++i) {
        users.append(QJsonObject{{"id", i + 1},
                                 {"nickname", QStringLiteral("同学%1").arg(i)},
                                 {"phone", QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))},
                                 {"role", i % 500 == 0 ? "ADMIN" : "USER"},
                                 {"activeToday", i % 3 == 0},
                                 {"weekStudyMinutes", (i * 37) % 900},
                                 {"totalTokens", (i * 7919) % 200000}});
    }
    return users;
}

// The three load averages.
QString loadAverage()
{
    return QString::fromLatin1(bench::loadAverage()).section(u' ', 0, 2);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QJsonArray users = manyUsers();
    const QByteArray wire = QJsonDocument(users).toJson(QJsonDocument::Compact);

    // Reading: the records against a bare walk over the same JSON.
    std::vector<double> reads;
    std::vector<double> bare;
    for (int i = 0; i < kReads; ++i) {
        // Parsed afresh each round, before the timer starts, so neither figure includes turning
        // text into JSON.
        const QJsonArray array = QJsonDocument::fromJson(wire).array();
        QElapsedTimer t;
        t.start();
        const QList<AdminUser> list = AdminUser::listFromJson(array);
        reads.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        qint64 sum = 0;
        for (const QJsonValue &v : array) {
            const QJsonObject o = v.toObject();
            // Folding all seven fields into one total makes the walk's result depend on each
            // lookup.
            sum += o.value(QLatin1String("id")).toInteger() + o.value(QLatin1String("nickname")).toString().size()
                + o.value(QLatin1String("phone")).toString().size() + o.value(QLatin1String("role")).toString().size()
                + o.value(QLatin1String("activeToday")).toBool()
                + qint64(o.value(QLatin1String("weekStudyMinutes")).toDouble())
                + o.value(QLatin1String("totalTokens")).toInteger();
        }
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
        // The ids alone add up to 50,005,000, so a zero sum means the keys were not read. Testing
        // it also keeps the optimiser from dropping the walk.
        if (list.size() != kUsers || sum == 0)
            return 1;
    }
    std::printf("load average: %s\n", qPrintable(loadAverage()));
    std::printf("reading %d users: median %.2f ms, longest %.2f ms (bare walk: median %.2f ms)\n", kUsers,
                bench::percentile(reads, 0.5), *std::max_element(reads.begin(), reads.end()),
                bench::percentile(bare, 0.5));

    // Scrolling the tab.
    bm::test::SessionEnv env;
    env.signIn(7, QStringLiteral("tok"), QStringLiteral("refresh"));
    (void)PreferenceStore::shared().setString(QStringLiteral("user_role"), QStringLiteral("ADMIN"));
    env.api.replyEnvelope("GET", QStringLiteral("/api/admin/users"), users);
    // The remaining endpoints answer empty, which leaves the users as the only sizeable data.
    env.api.replyEnvelope("GET", QStringLiteral("/api/admin/overview"), QJsonObject{});
    env.api.replyEnvelope("GET", QStringLiteral("/api/admin/activity"), QJsonArray{});
    env.api.replyEnvelope("GET", QStringLiteral("/api/admin/api-usage"), QJsonArray{});
    ProviderContainer::create();

    bench::PageWindow view(QSize(1200, 860));
    QQuickWindow &window = view.window;
    std::unique_ptr<QQuickItem> page = view.load(QStringLiteral("AdminDashboardScreen.qml"));
    if (!page)
        return 1;
    (void)view.show();
    auto *state = page->findChild<AdminDashboardState *>();
    QElapsedTimer entering;
    // Starts after the page is created and shown, so the figure printed below leaves that out but
    // includes the fixed 800 ms wait.
    entering.start();
    // Requires the full row count as well as the end of loading, so a short answer runs into the
    // 60 s limit instead of being measured.
    if (!QTest::qWaitFor([state] { return !state->loadingUsers() && state->users()->rowCount() == kUsers; }, 60000)) {
        std::fprintf(stderr, "the users did not load\n");
        return 1;
    }
    QQuickItem *pages = nullptr;
    QQuickItem *list = nullptr;
    // Runs before the tab is switched, so the list must already exist by then.
    for (QQuickItem *item : page->findChildren<QQuickItem *>()) {
        if (item->objectName() == QLatin1String("adminPages"))
            pages = item;
        if (item->objectName() == QLatin1String("userList"))
            list = item;
    }
    if (!pages || !list)
        return 1;
    pages->setProperty("currentIndex", 1);
    QTest::qWait(800);
    std::printf("users loaded and the tab shown after %lld ms\n", static_cast<long long>(entering.elapsed()));

    bench::reportAtRest(window);
    // About 2,000 frames: 600 px a second at 60 frames a second.
    bench::FrameMeter meter(window);
    meter.start(false);
    const std::vector<double> &intervals = meter.intervals;
    // The largest scroll offset: content height less the visible height. If the content fits the
    // view, the loop below takes no step.
    const double end = list->property("contentHeight").toDouble() - list->height();
    for (double y = 0; y < std::min(end, 20000.0 * 10); y += 10) {
        // Read before the move, so only a frame finished after it ends the wait. After 1 s without
        // one, scrolling simply goes on.
        const qint64 before = meter.frames;
        list->setProperty("contentY", y);
        window.update();
        (void)QTest::qWaitFor([&] { return meter.frames > before; }, 1000);
        // At one frame per 10 px step this stops near 30,000 px, well before the 200,000 px cap.
        if (intervals.size() >= 3000)
            break;
    }
    meter.stop();
    // Strictly above: 16.0 ms is not counted, 16.7 ms is.
    const auto over = std::count_if(intervals.cbegin(), intervals.cend(), [](double ms) { return ms > 16.0; });
    std::printf("load average: %s\n", qPrintable(loadAverage()));
    std::printf(
        "scrolling: %lld frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, %lld over 16 ms\n",
        static_cast<long long>(intervals.size()), bench::percentile(intervals, 0.5), bench::percentile(intervals, 0.99),
        intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end()), static_cast<long long>(over));
    bench::reportWork(window, meter);
    // The page goes while its window and session still exist; the wait then lets deferred
    // deletions run.
    page.reset();
    QTest::qWait(100);
    return 0;
}
