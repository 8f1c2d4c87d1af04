// Opening a conversation of 500 messages on the chat screen: the time from
// creating the screen (its session list and the 500 messages answered by a
// loopback fake server at once) to the first frame that shows the list,
// split into the load (the messages in the list's model) and the rest to
// the frame. Replies hold headings, lists, tables and code. Each round makes
// a fresh screen; the first round also compiles the QML.
//   QT_QPA_PLATFORM=offscreen build/app/bench/chat/chat_open_bench [rounds]
// Goal: under 200 ms to the first frame.

#include "frame_bench.h"
#include "providers/app_providers.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "screens/ai/chat/chat_screen_controller.h"
#include "support/session_env.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace bm;

namespace {

constexpr int kMessages = 500;

QJsonArray conversation()
{
    QJsonArray out;
    for (int i = 0; i < kMessages; ++i) {
        const bool user = i % 2 == 0;
        const QString content = user
            ? QStringLiteral("第 %1 个问题：洛必达法则什么时候能用？").arg(i)
            : QStringLiteral("## 第 %1 条回答\n\n当 $x \\to 0$ 时，`sin(x)/x` 趋于 1。**重点**是夹逼。\n\n"
                             "- 单调有界\n- 夹逼准则\n\n| 方法 | 条件 |\n| --- | --- |\n| 洛必达 | 0/0 型 |\n\n"
                             "```python\ndef f(x):\n    return x * x\n```\n\n还有问题随时问我。")
                  .arg(i);
        out.append(QJsonObject{{"id", i + 1}, {"role", user ? "USER" : "ASSISTANT"}, {"content", content}});
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    bm::test::SessionEnv env;
    env.signIn(1, QStringLiteral("t1"), QStringLiteral("r1"));
    env.api.replyEnvelope("GET", QStringLiteral("/api/user/profile"), QJsonObject{{"id", 1}});
    env.api.replyEnvelope("GET", QStringLiteral("/api/agent/companion/greeting"), QJsonValue::Null);
    env.api.stall("GET", QStringLiteral("/api/agent/stream"));
    env.api.replyEnvelope("GET", QStringLiteral("/api/tasks/today"), QJsonArray());
    env.api.replyEnvelope("GET", QStringLiteral("/api/agent/sessions"),
                          QJsonArray{QJsonObject{{"id", 4}, {"type", "CHAT"}, {"title", "极限"}}});
    env.api.replyEnvelope("GET", QStringLiteral("/api/agent/sessions/4/messages"), conversation());
    ProviderContainer::create();

    bench::PageWindow view(QSize(1280, 860));
    QQuickWindow &window = view.window;
    (void)view.show();
    bench::FrameMeter meter(window);
    (void)meter.waitForFrame();
    QElapsedTimer clock;
    clock.start();

    std::printf("load average: %s\n", bench::loadAverage().constData());
    QList<double> totals;
    for (int round = 0; round < rounds; ++round) {
        runTimelineProvider().reset();
        QQmlComponent component(&view.engine);
        const qint64 start = clock.nsecsElapsed();
        component.setData("import QtQuick\nimport Brenmoor\nAIChatScreen {}\n", QUrl());
        std::unique_ptr<QQuickItem> screen = view.place(component);
        if (!screen)
            return 1;
        auto *controller = screen->property("controller").value<ChatScreenController *>();
        if (!controller || !QTest::qWaitFor([&] { return controller->messages()->count() == kMessages; }, 30000)) {
            std::fprintf(stderr, "the messages did not load\n");
            return 1;
        }
        const double loaded = double(clock.nsecsElapsed() - start) / 1e6;
        meter.latency();
        if (!meter.waitForFrame(30000)) {
            std::fprintf(stderr, "no frame\n");
            return 1;
        }
        const double toFrame = meter.latencies.back();
        const double total = loaded + toFrame;
        totals.append(total);
        std::printf(
            "round %d: first frame with the list %.1f ms (messages loaded %.1f ms, then %.1f ms to the frame)\n",
            round + 1, total, loaded, toFrame);
        screen.reset();
        QTest::qWait(200);
    }
    std::sort(totals.begin(), totals.end());
    std::printf("median %.1f ms to the first frame (goal under 200 ms); load average: %s\n",
                totals.at(totals.size() / 2), bench::loadAverage().constData());
    return 0;
}
