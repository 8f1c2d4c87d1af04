// The plan preview under load: decoding a 90-day plan of about 500 tasks and
// one megabyte of prose, and the preview page's first frame for each,
// beside the first frame of a plain page in the same run. Prints medians
// and the load average (figures from a busy machine understate the page).

#include "frame_bench.h"
#include "models/plan_content.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace bm;

namespace {

// Builds the reply that the structured case decodes: 30 of the 90 days (d = 0, 3, 6 and so on)
// hold seven tasks and the other 60 hold five, so 210 + 300 = 510 tasks.
QString bigPlan()
{
    static const char *const kPriorities[] = {"HIGH", "MEDIUM", "LOW"};
    QJsonArray days;
    // Runs on across the days, so titles number from 0 to 509 without a repeat and the priorities
    // keep cycling over day boundaries.
    int n = 0;
    for (int d = 0; d < 90; ++d) {
        QJsonArray tasks;
        for (int k = 0; k < (d % 3 == 0 ? 7 : 5); ++k, ++n) {
            tasks.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("第 %1 项：章节复习与习题精练").arg(n)},
                                     {QStringLiteral("courseName"), QStringLiteral("高等数学")},
                                     {QStringLiteral("estimatedMinutes"), 30 + k * 5},
                                     {QStringLiteral("priority"), QString::fromLatin1(kPriorities[n % 3])}});
        }
        days.append(QJsonObject{{QStringLiteral("date"), QDate(2024, 5, 1).addDays(d).toString(Qt::ISODate)},
                                {QStringLiteral("tasks"), tasks}});
    }
    const QJsonObject plan{{QStringLiteral("summary"), QStringLiteral("九十天系统复习")},
                           {QStringLiteral("dailyTasks"), days}};
    // The JSON goes out inside a Markdown code fence, so the parse time also covers getting past
    // the fence.
    return QStringLiteral("```json\n") + QString::fromUtf8(QJsonDocument(plan).toJson()) + QStringLiteral("\n```");
}

QString megabyteOfProse()
{
    // The size is counted in UTF-16 units, not bytes: a million of them take more than 1 MB as
    // UTF-8, since each Chinese character needs three bytes there.
    const QString line =
        QStringLiteral("每天先复习昨天的内容，再做两套练习题，最后整理错题本。Review, practice, reflect.\n");
    QString out;
    while (out.size() < 1'000'000)
        out += line;
    // The loop ends up to one line past the limit; the cut brings it to exactly 1,000,000 and may
    // leave the last line broken.
    out.truncate(1'000'000);
    return out;
}

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty; with
// an even count the upper of the two middle values is returned.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Parses the same text 11 times and returns the sixth fastest time, so a few slow runs don't move
// the result. The count left in tasks is that of the last run, or -1 when the parser gives no
// plan, which main prints as "raw".
double parseMs(const QString &text, int *tasks)
{
    std::vector<double> runs;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        t.start();
        const auto plan = PlanContentParser::parse(text);
        // The clock is read before the tasks are counted and before the plan is destroyed, so
        // neither is in the figure.
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        *tasks = plan ? plan->taskCount() : -1;
    }
    return median(runs);
}

// Time from creating the page to its first frame on screen.
double firstFrameMs(QQmlEngine &engine, const QString &file, const QVariantMap &properties)
{
    // Each round gets a fresh window but shares the engine, so a first round slowed by one-time
    // loading is only one of five values and the median passes over it.
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QQuickWindow window;
        window.resize(1100, 760);
        window.show();
        bench::FrameMeter meter(window);
        (void)meter.waitForFrame();
        // Armed only after the empty window has been given time to draw, and before the component
        // exists: loading the QML, creating the items and drawing them count, opening the window
        // doesn't.
        meter.latency();
        QQmlComponent component(&engine, QUrl(file));
        std::unique_ptr<QObject> root(component.createWithInitialProperties(properties));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        // Null both when creation failed and when the root isn't a visual item. The -1 returned is
        // not treated specially by main, which prints it as a time and goes on.
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return -1;
        }
        // Without a parent item in the window the page would never be drawn. This sets the visual
        // parent only; root still owns the page.
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(1100, 760));
        if (!meter.waitForFrame(60000)) {
            std::fprintf(stderr, "no frame of %s within 60 s\n", qPrintable(file));
            return -1;
        }
        runs.push_back(meter.latencies.back());
        root.reset();
    }
    return bench::percentile(runs, 0.5);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    const QString plan = bigPlan();
    const QString prose = megabyteOfProse();
    int planTasks = 0;
    int proseTasks = 0;
    const double planParse = parseMs(plan, &planTasks);
    const double proseParse = parseMs(prose, &proseTasks);
    std::printf("load average: %s\n", bench::loadAverage().constData());
    std::printf("parse 90-day plan (%d tasks, %lld chars): %.2f ms\n", planTasks, qlonglong(plan.size()), planParse);
    std::printf("parse 1 MB raw text (%s): %.2f ms\n", proseTasks < 0 ? "raw" : "structured", proseParse);

    // The dates match the generated plan: 2024-05-01 plus 89 days is 2024-07-29. Both previews
    // copy these values and differ only in aiContent, so a gap between their times comes from the
    // text.
    const QVariantMap base{{QStringLiteral("planId"), 1},
                           {QStringLiteral("goal"), QStringLiteral("期末")},
                           {QStringLiteral("startDate"), QStringLiteral("2024-05-01")},
                           {QStringLiteral("endDate"), QStringLiteral("2024-07-29")},
                           {QStringLiteral("dailyMinutes"), 120}};
    const double reference = firstFrameMs(engine, QStringLiteral("qrc:/Brenmoor/Shell/PlaceholderScreen.qml"), {});
    QVariantMap withPlan = base;
    withPlan.insert(QStringLiteral("aiContent"), plan);
    QVariantMap withProse = base;
    withProse.insert(QStringLiteral("aiContent"), prose);
    const double planFrame = firstFrameMs(engine, QStringLiteral("qrc:/Brenmoor/Plan/PlanPreviewScreen.qml"), withPlan);
    const double proseFrame =
        firstFrameMs(engine, QStringLiteral("qrc:/Brenmoor/Plan/PlanPreviewScreen.qml"), withProse);
    std::printf("first frame, plain page (reference): %.1f ms\n", reference);
    std::printf("first frame, preview of the 90-day plan: %.1f ms\n", planFrame);
    std::printf("first frame, preview of 1 MB raw text: %.1f ms\n", proseFrame);
    return 0;
}
