// 1. The event-stream reader (UTF-8 decoding and line parser) over 200 MB
//    of events in 16 KB chunks, beside a plain copy of the same bytes (the
//    machine's memory speed) measured in the same run.
// 2. 20,000 "agent.token" events into one reply through the chat's event
//    handler: the cost of each thousand must not grow with the reply.
// Times are CPU time of this thread; the load average is printed beside
// them because a busy machine distorts the comparison.

#include "screens/ai/chat/ai_chat_screen.h"
#include "services/sse_event.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

using namespace bm;

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

void parserThroughput()
{
    const QByteArray event =
        "id: 123456\nevent: agent.token\ndata: {\"sessionId\":4,\"runId\":50,\"agentMessageId\":51,"
        "\"delta\":\"先把重点理一遍：回顾定义和定理，然后做三道典型例题 and some ASCII text too.\"}\n\n";
    constexpr qsizetype kTotal = 200LL * 1024 * 1024;
    constexpr qsizetype kChunk = 16 * 1024;
    QByteArray body;
    body.reserve(kTotal + event.size());
    while (body.size() < kTotal)
        body.append(event);

    std::vector<char> sink(static_cast<size_t>(kChunk));
    double start = cpuMs();
    for (qsizetype at = 0; at < body.size(); at += kChunk)
        std::memcpy(sink.data(), body.constData() + at, size_t(std::min(kChunk, body.size() - at)));
    const double copyMs = cpuMs() - start;

    qsizetype events = 0;
    SseStreamDecoder decoder([&](SseEvent &&) { ++events; });
    start = cpuMs();
    for (qsizetype at = 0; at < body.size(); at += kChunk)
        decoder.feed(QByteArrayView(body.constData() + at, std::min(kChunk, body.size() - at)));
    const double parseMs = cpuMs() - start;

    const double mb = double(body.size()) / 1e6;
    std::printf("reader: %.0f MB, %lld events\n", mb, static_cast<long long>(events));
    std::printf("  plain copy      %9.1f ms  %9.1f MB/s\n", copyMs, mb / (copyMs / 1e3));
    std::printf("  decode + parse  %9.1f ms  %9.1f MB/s\n", parseMs, mb / (parseMs / 1e3));
}

void tokensIntoOneReply()
{
    AIChatScreenState chat;
    ChatCore &core = chat.core();
    core.sessionId = 4;
    constexpr int kTokens = 20'000;
    std::vector<double> perThousand;
    QJsonObject data{{QStringLiteral("sessionId"), 4},
                     {QStringLiteral("runId"), 50},
                     {QStringLiteral("agentMessageId"), 51},
                     {QStringLiteral("delta"), QStringLiteral("重点 token ")}};
    SseEvent e;
    e.event = QStringLiteral("agent.token");
    e.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    double start = cpuMs();
    for (int i = 1; i <= kTokens; ++i) {
        e.id = QString::number(i);
        chat.eventsPart().onSseEvent(e);
        if (i % 1000 == 0) {
            const double now = cpuMs();
            perThousand.push_back(now - start);
            start = now;
        }
    }
    std::printf("tokens: %d into one reply of %lld characters\n", kTokens,
                static_cast<long long>(chat.messages()->find(51)->content.size()));
    std::printf("  first thousand  %7.2f ms\n", perThousand.front());
    std::printf("  last thousand   %7.2f ms\n", perThousand.back());
    chat.dispose();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("load average: %s\n", loadAverage().constData());
    parserThroughput();
    tokensIntoOneReply();
    std::printf("load average: %s\n", loadAverage().constData());
    return 0;
}
