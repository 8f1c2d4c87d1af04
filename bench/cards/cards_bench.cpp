// Time to build the assistant's cards and a run timeline. Prints the load
// average beside the figures: a busy machine slows everything.
//   cards_bench [rounds]   (default 5; the median round is printed)
// Goals: under 2 ms a card (200 cards of every kind in one column), and a
// 200-step timeline laid out within one frame (16 ms).

#include "models/agent_card_records.h"
#include "providers/run_timeline_provider.h"

#include <QElapsedTimer>
#include <QFile>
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

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(420, 900);
    window.show();

    QVariantList cards;
    for (int i = 0; i < 200; ++i)
        cards.append(QVariant::fromValue(
            AgentCard::fromJson(QJsonDocument::fromJson(kKinds[i % std::size(kKinds)]).object())));

    QQmlComponent column(&engine);
    column.setData("import QtQuick\nimport Brenmoor\nColumn { property var cards: []; width: 400\n"
                   "Repeater { model: cards; AgentCardView { required property var modelData; width: 400; card: modelData } } }",
                   QUrl(QStringLiteral("qrc:/Brenmoor/CardsBench.qml")));
    QQmlComponent timeline(&engine);
    timeline.setData("import QtQuick\nimport Brenmoor\nRunTimeline { width: 400; height: 800 }",
                     QUrl(QStringLiteral("qrc:/Brenmoor/TimelineBench.qml")));

    RunTimelineState run;
    run.runId = 1;
    run.status = QStringLiteral("RUNNING");
    for (int i = 0; i < 200; ++i) {
        RunTimelineItem it;
        it.id = QString::number(i);
        it.title = QStringLiteral("读取工作区文件 %1").arg(i);
        it.subtitle = QStringLiteral("demo/file%1.py").arg(i);
        it.status = RunTimelineStatus::done;
        it.durationMs = 100 + i;
        it.detail = i % 3 == 0 ? QStringLiteral("line\nline") : QString();
        run.items.append(it);
    }

    std::vector<double> cardTimes, timelineTimes;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QQuickItem> col(qobject_cast<QQuickItem *>(column.create()));
        col->setProperty("cards", cards);
        col->setParentItem(window.contentItem());
        col->polish();
        (void)col->height();
        cardTimes.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        std::unique_ptr<QQuickItem> tl(qobject_cast<QQuickItem *>(timeline.create()));
        tl->setProperty("runState", QVariant::fromValue(run));
        tl->setParentItem(window.contentItem());
        QCoreApplication::processEvents();
        timelineTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    const double cardsMs = median(cardTimes);
    std::printf("load average %s\n", qPrintable(loadAverage()));
    std::printf("200 cards: %.1f ms (%.2f ms a card; goal < 2)\n", cardsMs, cardsMs / 200);
    std::printf("200-step timeline: %.1f ms (goal < 16)\n", median(timelineTimes));
    return 0;
}
