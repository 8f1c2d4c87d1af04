// Time to build the assistant's cards and a run timeline. Prints the load
// average beside the figures: a busy machine slows everything.
//   cards_bench [rounds]   (default 5; the median round is printed)
// Goals: under 2 ms a card (200 cards of every kind in one column), and a
// 200-step timeline laid out within one frame (16 ms). Each list is measured
// in a window of its own, built and then to its first frame drawn, and a
// step added to a full timeline to the next frame.

#include "frame_bench.h"
#include "models/agent_card_records.h"
#include "providers/run_timeline_provider.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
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

const char *const kKinds[] = {
    R"({"type":"study_atoms","atoms":[{"subject":"高数","chapter":"一","title":"极限","plain":"定义"},{"title":"无穷小"}]})",
    R"({"type":"knowledge_sources","sources":[{"categoryLabel":"教材","title":"同济","snippet":"1.3"}]})",
    R"({"type":"study_weekly","title":"周报","weekStart":"2026-03-16"})",
    R"({"type":"study_review_lead","dueCount":6})",
    R"({"type":"study_exam","examId":31,"questions":[{"index":0,"stem":"?","options":["0","1","2"]},{"index":1,"stem":"?","options":["a","b"]}]})",
    R"({"type":"today_tasks","tasks":[{"title":"背单词","minutes":25,"priority":"HIGH"},{"title":"复习","minutes":20}]})",
    R"({"type":"study_plan","phases":[{"week":1,"focus":"函数"},{"week":2,"focus":"导数"}],"dailyMinutes":90})",
    R"({"type":"ppt","pptId":5,"title":"极限","slideCount":12})",
    R"({"type":"agent_confirmation","actionId":7,"preview":{"summary":"新建","tasks":[{"title":"练习","minutes":30}]}})",
};

// CPU time of this (the GUI) thread: the work itself, whatever else the
// machine runs.
double cpuMs()
{
    return double(bench::threadCpuNs()) / 1e6;
}

// Per round: the wall time (to the frame, where a frame is waited for) and
// this thread's CPU time.
struct Figure {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(double wallMs, double cpuStart)
    {
        wall.push_back(wallMs);
        cpu.push_back(cpuMs() - cpuStart);
    }
    double medianWall() const { return bench::percentile(wall, 0.5); }
    double medianCpu() const { return bench::percentile(cpu, 0.5); }
};

// A window of its own for one list, shown and drawn once before the list
// comes.
struct ListWindow {
    ListWindow()
        : meter(window)
    {
        window.resize(420, 900);
        window.show();
        (void)meter.waitForFrame();
    }
    // The time from `meter.latency()` to the next frame, waited for.
    double toNextFrame()
    {
        if (!meter.waitForFrame()) {
            std::fprintf(stderr, "no frame within 5 s\n");
            return -1;
        }
        return meter.latencies.back();
    }

    QQuickWindow window;
    bench::FrameMeter meter;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));

    QVariantList cards;
    for (int i = 0; i < 200; ++i)
        cards.append(
            QVariant::fromValue(AgentCard::fromJson(QJsonDocument::fromJson(kKinds[i % std::size(kKinds)]).object())));

    QQmlComponent column(&engine);
    column.setData(
        "import QtQuick\nimport Brenmoor\nColumn { property var cards: []; width: 400\n"
        "Repeater { model: cards; AgentCardView { required property var modelData; width: 400; card: modelData } } }",
        QUrl(QStringLiteral("qrc:/Brenmoor/CardsBench.qml")));
    QQmlComponent timeline(&engine);
    timeline.setData("import QtQuick\nimport Brenmoor\nRunTimeline { width: 400; height: 800 }",
                     QUrl(QStringLiteral("qrc:/Brenmoor/TimelineBench.qml")));

    auto stepAt = [](int i) {
        RunTimelineItem it;
        it.id = QString::number(i);
        it.title = QStringLiteral("读取工作区文件 %1").arg(i);
        it.subtitle = QStringLiteral("demo/file%1.py").arg(i);
        it.status = RunTimelineStatus::done;
        it.durationMs = 100 + i;
        it.detail = i % 3 == 0 ? QStringLiteral("line\nline") : QString();
        return it;
    };
    RunTimelineState run;
    run.runId = 1;
    run.status = QStringLiteral("RUNNING");
    for (int i = 0; i < 200; ++i)
        run.items.append(stepAt(i));

    // Each figure in a window of its own, so that one list's layout and
    // drawing never counts towards the other.
    Figure cardsBuilt, cardsDrawn, timelineDrawn, stepDrawn;
    for (int r = 0; r < rounds; ++r) {
        {
            ListWindow view;
            QElapsedTimer t;
            t.start();
            const double cpu = cpuMs();
            view.meter.latency();
            std::unique_ptr<QQuickItem> col(qobject_cast<QQuickItem *>(column.create()));
            col->setProperty("cards", cards);
            col->setParentItem(view.window.contentItem());
            cardsBuilt.add(double(t.nsecsElapsed()) / 1e6, cpu);
            cardsDrawn.add(view.toNextFrame(), cpu);
        }
        {
            ListWindow view;
            double cpu = cpuMs();
            view.meter.latency();
            std::unique_ptr<QQuickItem> tl(qobject_cast<QQuickItem *>(timeline.create()));
            tl->setProperty("runState", QVariant::fromValue(run));
            tl->setParentItem(view.window.contentItem());
            timelineDrawn.add(view.toNextFrame(), cpu);

            // A full timeline takes a new step: the oldest leaves.
            RunTimelineState next = run;
            for (int i = 200; i < 220; ++i) {
                next.items.removeFirst();
                next.items.append(stepAt(i));
                cpu = cpuMs();
                view.meter.latency();
                tl->setProperty("runState", QVariant::fromValue(next));
                stepDrawn.add(view.toNextFrame(), cpu);
            }
        }
    }
    std::printf("load average %s (%d rounds, medians; cpu: this thread's CPU time)\n", bench::loadAverage().constData(),
                rounds);
    std::printf("200 cards built: %.1f ms, cpu %.1f ms (%.2f ms a card; goal < 2)\n", cardsBuilt.medianWall(),
                cardsBuilt.medianCpu(), cardsBuilt.medianWall() / 200);
    std::printf("200 cards to the first frame: %.1f ms, cpu %.1f ms (%.2f ms a card)\n", cardsDrawn.medianWall(),
                cardsDrawn.medianCpu(), cardsDrawn.medianWall() / 200);
    std::printf("200-step timeline to the first frame: %.1f ms, cpu %.1f ms (goal < 16)\n", timelineDrawn.medianWall(),
                timelineDrawn.medianCpu());
    std::printf("a step on a full timeline to the next frame: %.2f ms, cpu %.2f ms\n", stepDrawn.medianWall(),
                stepDrawn.medianCpu());
    return 0;
}
