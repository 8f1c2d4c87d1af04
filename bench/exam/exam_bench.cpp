// Frame times of the goal form's school search and of the exam list, in a
// window on a display (Xvfb is fine), with the service on a thread of its
// own:
//
// 1. The catalogue search sheet answered with 3,000 schools for every
//    query while a name is typed: five rounds of six keystrokes 120 ms
//    apart, then the wait for the search (350 ms after the last key) and its
//    answer, then the field cleared (one more search).
// 2. The exam list with 1,000 exams of every status switching its status
//    chips, 32 times, 400 ms apart.
//
// While each runs the frames are drawn back to back, so an interval is what
// one frame costs (input and answers handled between frames included).
// Prints the frames' count, median, 99th percentile and longest, the frames
// over 16 ms, the time from each key or click to the next frame, each
// frame's split into the app's work and the renderer's share, and the load
// average. Goal: no frame over 16 ms.
//
//   exam_bench [schools] [exams]   (default 3000 and 1000)

#include "frame_bench.h"
#include "providers/app_providers.h"
#include "screens/exam/exam_list_screen_state.h"
#include "support/quick_items.h"
#include "widgets/goal_form_sheet/catalog_search_state.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <memory>

using namespace bm;
using namespace bm::bench;

namespace {

QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", "success"}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

QByteArray schools(int count)
{
    static const char *const regions[] = {"北京", "上海", "江苏", "湖北", "四川", "广东", "陕西"};
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{
            {"code", QStringLiteral("%1").arg(10001 + i, 5, 10, QLatin1Char('0'))},
            {"name", QStringLiteral("第 %1 理工大学（%2校区）").arg(i + 1).arg(QString::fromUtf8(regions[i % 7]))},
            {"region", QString::fromUtf8(regions[i % 7])},
            {"degreeType", i % 2 == 0 ? "学术学位" : "专业学位"},
            {"field", i % 3 == 0 ? "工学" : "理学"}});
    }
    return envelope(QJsonObject{{"schools", list},
                                {"catalogYear", "2026"},
                                {"available", true},
                                {"source", "中国研究生招生信息网"}});
}

QByteArray exams(int count)
{
    static const char *const statuses[] = {"UPCOMING", "ONGOING", "COMPLETED", "CANCELLED"};
    static const char *const types[] = {"MIDTERM", "FINAL", "QUIZ", "CERTIFICATE", "ENTRANCE", "OTHER"};
    QJsonArray list;
    for (int i = 1; i <= count; ++i) {
        QJsonObject e{{"id", i},
                      {"name", QStringLiteral("考试 %1 · 高等数学").arg(i)},
                      {"examDate", QDate(2026, 1, 1).addDays(i % 360).toString(Qt::ISODate)},
                      {"examTime", "09:00"},
                      {"endTime", "11:00"},
                      {"location", QStringLiteral("教学楼 %1 室").arg(100 + i % 50)},
                      {"examType", types[i % 6]},
                      {"targetScore", "90"},
                      {"status", statuses[i % 4]},
                      {"daysRemaining", i % 60}};
        if (i % 2 == 0) {
            e.insert("courseId", 1 + i % 7);
            e.insert("courseName", QStringLiteral("课程 %1").arg(1 + i % 7));
        }
        list.append(e);
    }
    return envelope(list);
}

int catalogueWhileTyping(PageWindow &page, int count, const std::atomic<int> &searches)
{
    QQuickWindow &window = page.window;
    std::unique_ptr<QObject> root =
        page.make("CatalogSearchSheet { sheet: null; title: \"选择目标院校\"; hint: \"搜索院校名称\" }\n");
    if (!root)
        return 1;
    auto *state = root->property("searchState").value<CatalogSearchState *>();
    if (!state || !QTest::qWaitFor([&] { return !state->searching() && state->items().size() == count; }, 30000)) {
        std::fprintf(stderr, "the first search did not show %d schools\n", count);
        return 1;
    }
    QTest::qWait(800);
    QQuickItem *input = page.shown(QStringLiteral("catalogQuery"));
    if (!input)
        return 1;
    input->forceActiveFocus();

    reportAtRest(window);
    FrameMeter meter(window);
    meter.start(true);
    const QByteArray typed = "daxueb";
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        const int before = searches.load();
        for (const char c : typed) {
            meter.latency();
            QTest::keyClick(&window, c);
            QTest::qWait(120);
        }
        // The search runs 350 ms after the last key; its answer replaces the list.
        if (!QTest::qWaitFor([&] { return searches.load() == before + 1 && !state->searching(); }, 10000)) {
            std::fprintf(stderr, "round %d: %d searches instead of one\n", round, searches.load() - before);
            return 1;
        }
        QTest::qWait(500);
        const int cleared = searches.load();
        meter.latency();
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Backspace);
        if (!QTest::qWaitFor([&] { return searches.load() == cleared + 1 && !state->searching(); }, 10000))
            return 1;
        QTest::qWait(500);
    }
    meter.stop();
    std::printf("catalogue search answering %d schools, %d rounds of typing (load average %s)\n", count, kRounds,
                loadAverage().constData());
    reportFrames("  frames", meter.intervals);
    reportWork(window, meter);
    reportTimes("  key to next frame", meter.latencies);
    root.reset();
    QTest::qWait(100);
    return 0;
}

int examFilters(PageWindow &page, int count)
{
    QQuickWindow &window = page.window;
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::unique_ptr<QObject> root = page.make("ExamListScreen {}\n");
    if (!root)
        return 1;
    auto *state = root->property("listState").value<ExamListScreenState *>();
    if (!state || !page.shown(QStringLiteral("examCard_1"), 30000)) {
        std::fprintf(stderr, "the exam list did not show its cards\n");
        return 1;
    }
    const double shownMs = double(sinceStart.nsecsElapsed()) / 1e6;
    QTest::qWait(1500);

    const std::optional<SwitchFigures> figures = measureSwitches(
        window, QStringLiteral("examFilter_"),
        {QStringLiteral("UPCOMING"), QStringLiteral("ONGOING"), QStringLiteral("COMPLETED"), QStringLiteral("all")}, 32,
        [state](const QString &key) { return state->statusFilter() == key; });
    if (!figures)
        return 1;
    std::printf("exam list of %d exams, 32 filter switches (load average %s)\n", count, loadAverage().constData());
    std::printf("  opened to the first card: %.1f ms\n", shownMs);
    reportFrames("  frames", figures->frames);
    reportWork(figures->work);
    reportTimes("  chip click to next frame", figures->clicks);
    root.reset();
    QTest::qWait(100);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int schoolCount = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
    const int examCount = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;
    std::printf("load average at start: %s\n", loadAverage().constData());

    const QByteArray schoolAnswer = schools(schoolCount);
    const QByteArray examAnswer = exams(examCount);
    std::atomic<int> searches{0};
    HostThread host([&](test::FakeServer &server) {
        server.on("GET", QStringLiteral("/api/study-profile/catalog/schools"),
                  [&searches, schoolAnswer](const test::FakeRequest &, test::FakeResponder r) {
                      ++searches;
                      r.send(200, schoolAnswer);
                  });
        server.on("GET", QStringLiteral("/api/exams"),
                  [examAnswer](const test::FakeRequest &, test::FakeResponder r) { r.send(200, examAnswer); });
    });
    test::ClientEnv env;
    signInStudent(env, host.apiBase(), host.baseUrl());
    ProviderContainer::create();

    PageWindow page(QSize(1000, 800));
    if (!page.show())
        return 1;
    page.window.requestActivate();
    (void)QTest::qWaitForWindowActive(&page.window);

    int status = catalogueWhileTyping(page, schoolCount, searches);
    if (status == 0)
        status = examFilters(page, examCount);
    std::printf("load average at end: %s\n", loadAverage().constData());
    page.window.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
