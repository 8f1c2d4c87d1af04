// 1. A 200 KB markdown reply (headings, lists, tables, code) rendered whole.
// 2. The same reply streamed in 8-character tokens, as the chat renders a
//    growing reply: through the reply's block model (the clean-up and the
//    markdown stream, which keep the finished blocks, and the rows the view
//    reads). The cost of each token must not grow with the reply's length.
// Times are CPU time of this thread; the load average is printed beside
// them because a busy machine distorts the comparison.

#include "screens/ai/chat/chat_text.h"
#include "screens/ai/chat/reply_block_model.h"
#include "widgets/markdown_renderer.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <functional>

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

QString reply(qsizetype bytes)
{
    const QString section = QStringLiteral("## 第 %1 节 极限\n\n"
                                           "先看定义：当 $x \\to 0$ 时，`sin(x)/x` 趋于 1。**重点**是夹逼。\n\n"
                                           "- 单调有界\n- 夹逼准则\n  - 两边同极限\n\n"
                                           "| 方法 | 条件 |\n| --- | --- |\n| 洛必达 | 0/0 型 |\n| 泰勒 | 可展开 |\n\n"
                                           "```python\ndef f(x):\n    return x * x\n```\n\n");
    QString out;
    for (int i = 1; out.toUtf8().size() < bytes; ++i)
        out += section.arg(i);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString text = reply(200 * 1024);
    MarkdownStyle style;
    std::printf("load average: %s\n", loadAverage().constData());

    const double start = cpuMs();
    const QString cleaned = chat_text::formatAiText(text);
    const auto blocks = MarkdownRenderer::render(cleaned, style);
    std::printf("200 KB reply rendered whole: %.1f ms (%lld blocks)\n", cpuMs() - start,
                static_cast<long long>(blocks.size()));

    const qsizetype token = 8;
    const auto stream = [&](const char *name, const std::function<void(const QString &)> &step) {
        std::printf("%s (load average: %s)\n", name, loadAverage().constData());
        double slice = cpuMs();
        qsizetype tokens = 0;
        double worst = 0;
        for (qsizetype n = token; n <= text.size(); n += token) {
            step(text.left(n));
            if (++tokens % 2000 == 0) {
                const double per = (cpuMs() - slice) / 2000.0;
                worst = std::max(worst, per);
                std::printf("  tokens %6lld: %.3f ms a token\n", static_cast<long long>(tokens), per);
                slice = cpuMs();
            }
        }
        std::printf("  streamed %lld tokens; worst slice %.3f ms a token (goal under 2 ms)\n",
                    static_cast<long long>(tokens), worst);
    };

    ReplyBlockModel model;
    stream("block model (kept blocks)", [&](const QString &part) { model.setText(part); });
    if (model.blocks() != MarkdownRenderer::render(chat_text::formatAiText(model.text()), style))
        std::printf("  MISMATCH: the streamed blocks differ from the whole render\n");

    return 0;
}
