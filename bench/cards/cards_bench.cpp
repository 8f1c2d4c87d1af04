// Time to build the assistant's cards and a run timeline. Prints the load
// average beside the figures: a busy machine slows everything.
//   cards_bench [rounds]   (default 5; the median round is printed)
// Goals: under 2 ms a card (200 cards of every kind in one column), and a
// 200-step timeline laid out within one frame (16 ms). Each list is measured
// in a window of its own, built and then to its first frame drawn, and a
// step added to a full timeline to the next frame.

#include "models/agent_card_records.h"
#include "providers/run_timeline_provider.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <time.h>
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// CPU time of this (the GUI) thread: the work itself, whatever else the
// machine runs.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs the event loop until `window` has drawn a frame (no polling sleeps:
// the loop wakes for each event).
void waitForFrame(QQuickWindow &window)
{
    bool drawn = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&drawn] { drawn = true; });
    window.update();
    QDeadlineTimer deadline(5000);
    QTimer wake;
    wake.start(50);
    while (!drawn && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
}

struct Figure {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const QElapsedTimer &t, double cpuStart)
    {
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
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
            QQuickWindow window;
            window.resize(420, 900);
            window.show();
            waitForFrame(window);
            QElapsedTimer t;
            t.start();
            const double cpu = cpuMs();
            std::unique_ptr<QQuickItem> col(qobject_cast<QQuickItem *>(column.create()));
            col->setProperty("cards", cards);
            col->setParentItem(window.contentItem());
            cardsBuilt.add(t, cpu);
            waitForFrame(window);
            cardsDrawn.add(t, cpu);
        }
        {
            QQuickWindow window;
            window.resize(420, 900);
            window.show();
            waitForFrame(window);
            QElapsedTimer t;
            t.start();
            double cpu = cpuMs();
            std::unique_ptr<QQuickItem> tl(qobject_cast<QQuickItem *>(timeline.create()));
            tl->setProperty("runState", QVariant::fromValue(run));
            tl->setParentItem(window.contentItem());
            waitForFrame(window);
            timelineDrawn.add(t, cpu);

            // A full timeline takes a new step: the oldest leaves.
            RunTimelineState next = run;
            for (int i = 200; i < 220; ++i) {
                next.items.removeFirst();
                next.items.append(stepAt(i));
                t.restart();
                cpu = cpuMs();
                tl->setProperty("runState", QVariant::fromValue(next));
                waitForFrame(window);
                stepDrawn.add(t, cpu);
            }
        }
    }
    std::printf("load average %s (%d rounds, medians; cpu: this thread's CPU time)\n", qPrintable(loadAverage()),
                rounds);
    std::printf("200 cards built: %.1f ms, cpu %.1f ms (%.2f ms a card; goal < 2)\n", median(cardsBuilt.wall),
                median(cardsBuilt.cpu), median(cardsBuilt.wall) / 200);
    std::printf("200 cards to the first frame: %.1f ms, cpu %.1f ms (%.2f ms a card)\n", median(cardsDrawn.wall),
                median(cardsDrawn.cpu), median(cardsDrawn.wall) / 200);
    std::printf("200-step timeline to the first frame: %.1f ms, cpu %.1f ms (goal < 16)\n", median(timelineDrawn.wall),
                median(timelineDrawn.cpu));
    std::printf("a step on a full timeline to the next frame: %.2f ms, cpu %.2f ms\n", median(stepDrawn.wall),
                median(stepDrawn.cpu));
    return 0;
}
