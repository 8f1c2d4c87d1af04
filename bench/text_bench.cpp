// Throughput of the text services on one megabyte of text (10^6 characters):
// code-block extraction and the delivery summary over a long reply, and the
// workspace context compressor over a long file. Prints the median time of
// several runs (CPU time of the thread) and the rate in MB/s. Build and run with scripts/bench-text.

#include "services/local_exec/code_extract.h"
#include "utils/workspace_context_compressor.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace bm;

namespace {

constexpr qsizetype kSize = 1'000'000;

QString repeatTo(const QString &unit, qsizetype size)
{
    QString out;
    out.reserve(size + unit.size());
    while (out.size() < size)
        out += unit;
    out.truncate(size);
    return out;
}

// CPU time of this thread, so that a busy machine does not count.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs `work` several times; prints the median CPU time.
void measure(const char *name, qsizetype chars, const std::function<qsizetype()> &work)
{
    std::vector<double> ms;
    qsizetype sink = 0;
    for (int i = 0; i < 15; ++i) {
        const double start = cpuMs();
        sink += work();
        ms.push_back(cpuMs() - start);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%-52s %8.2f ms  %8.1f MB/s  (%lld)\n", name, median, double(chars) / 1e6 / (median / 1e3),
                static_cast<long long>(sink % 10));
}

} // namespace

int main()
{
    const QString reply = repeatTo(
        QStringLiteral(
            "下面是页面的实现，按钮点击后会记录打卡时间。\n\n```html src/index.html\n<!doctype html>\n"
            "<html><body><button id=\"go\">打卡</button>\n<script src=\"app.js\"></script></body></html>\n```\n"
            "说明：脚本在 app.js 中。\n```js app.js\ndocument.getElementById('go').onclick = () => {\n"
            "  localStorage.setItem('t', Date.now());\n};\n```\n## 测试与验证\n在浏览器打开即可。\n"),
        kSize);
    measure("extractCodeBlocksFromContent, 1 MB reply", reply.size(),
            [&] { return extractCodeBlocksFromContent(reply).size(); });
    measure("workspaceDeliverySummary, 1 MB reply", reply.size(),
            [&] { return workspaceDeliverySummary(reply).size(); });
    const QString ticks = repeatTo(QStringLiteral("`"), kSize);
    measure("extractCodeBlocksFromContent, 1 MB of back-ticks", ticks.size(),
            [&] { return extractCodeBlocksFromContent(ticks).size(); });
    const QString openers = repeatTo(QStringLiteral("```py\n"), kSize);
    measure("extractCodeBlocksFromContent, 1 MB of fence lines", openers.size(),
            [&] { return extractCodeBlocksFromContent(openers).size(); });

    const QString file = repeatTo(
        QStringLiteral("<!-- 打卡卡片 -->\n<div class=\"card\">\n  /* 卡片样式 */\n  <img src=\"data:image/png;base64,")
            + QString(400, u'A')
            + QStringLiteral("\">\n  <button onclick=\"checkIn()\">打卡</button>   \n\n</div>\n"
                             "function checkIn() { const now = Date.now(); render(now); } // 记录\n"),
        kSize);
    const QString question = QStringLiteral("帮我把 checkIn 按钮改成圆角，render 的时间格式换成 HH:mm");
    measure("compressWorkspaceContext, 1 MB file", file.size(),
            [&] { return compressWorkspaceContext(file, question).text.size(); });
    const QString plain = repeatTo(QStringLiteral("const value = compute(input, options);\n"), kSize);
    measure("compressWorkspaceContext, 1 MB plain code, no hits", plain.size(),
            [&] { return compressWorkspaceContext(plain, QStringLiteral("missingName 没有")).text.size(); });
    const QString comments = repeatTo(QStringLiteral("<!--/*\n"), kSize);
    measure("compressWorkspaceContext, 1 MB of unclosed comments", comments.size(),
            [&] { return compressWorkspaceContext(comments, question).text.size(); });
    return 0;
}
