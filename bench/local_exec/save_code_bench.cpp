// Saving a code block beside a large node_modules. The folder holds a small
// project (a page, a script, a stylesheet, a few Python files) and a
// node_modules of `files` files (default 50,000) in packages of 100, most of
// them ".js" and ".json". Three cases, each run several times:
// - "walk on the UI thread": what the save did before — every editable file
//   listed, newest first, and every ".js" file read and compared — timed as
//   one blocking call;
// - "save, new code": a block found nowhere (the whole search, then the
//   write), awaited while the event loop runs;
// - "save, copy in the project": a block identical to the project's script.
// For the awaited cases the longest interval between two turns of the event
// loop is the UI stall. Prints the median and the worst of the runs, with
// the load average. Goal: no stall over 50 ms.
//
//   save_code_bench [files]
#include "services/local_exec/code_saver.h"
#include "services/local_exec/local_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace bm;

namespace {

constexpr int kRuns = 7;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

const QByteArray kScript = "document.getElementById('go').onclick = () => {\n"
                           "  localStorage.setItem('checkin', Date.now());\n};\n";

void makeFolder(const QString &root, int files)
{
    QDir().mkpath(root + QStringLiteral("/src"));
    write(root + QStringLiteral("/index.html"),
          "<!doctype html><html><body><button id=\"go\">打卡</button>"
          "<script src=\"src/app.js\"></script></body></html>\n");
    write(root + QStringLiteral("/src/app.js"), kScript);
    write(root + QStringLiteral("/src/style.css"), "button { padding: 8px 16px; }\n");
    for (int i = 0; i < 5; ++i)
        write(root + QStringLiteral("/tool_%1.py").arg(i), "print(" + QByteArray::number(i) + ")\n");
    write(root + QStringLiteral("/package.json"), "{\"name\":\"checkin\",\"version\":\"1.0.0\"}\n");
    // Packages of 100 files; a few files have the script's very length, so
    // the search has something to read.
    for (int i = 0; i < files; ++i) {
        const QString package = root + QStringLiteral("/node_modules/pkg%1").arg(i / 100);
        if (i % 100 == 0)
            QDir().mkpath(package + QStringLiteral("/lib"));
        const int n = i % 100;
        if (n == 0) {
            write(package + QStringLiteral("/package.json"), "{\"name\":\"pkg\"}\n");
        } else if (n % 10 == 0) {
            write(package + QStringLiteral("/README.md"), "# pkg\n");
        } else {
            QByteArray body = n == 1 ? QByteArray(kScript.size(), 'x')
                                     : "module.exports = function f" + QByteArray::number(i) + "() { return "
                    + QByteArray::number(i) + "; };\n";
            write(package + QStringLiteral("/lib/m%1.js").arg(n), body);
        }
    }
}

struct Figures {
    double ms = 0;
    double stallMs = 0;
};

// Awaits `task` while the event loop turns; the longest interval between two
// turns is the stall.
Figures awaited(QCoro::Task<LocalCodeFile> task)
{
    QEventLoop loop;
    QElapsedTimer total;
    QElapsedTimer tick;
    double longest = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        longest = std::max(longest, double(tick.nsecsElapsed()) / 1e6);
        tick.restart();
    });
    bool done = false;
    total.start();
    tick.start();
    turn.start();
    // The closure outlives the coroutine that refers to its captures.
    auto runner = [&]() -> QCoro::Task<void> {
        co_await std::move(task);
        done = true;
        loop.quit();
    };
    auto running = runner();
    // The part before the first suspension runs inside the call above.
    longest = std::max(longest, double(tick.nsecsElapsed()) / 1e6);
    if (!done)
        loop.exec();
    turn.stop();
    longest = std::max(longest, double(tick.nsecsElapsed()) / 1e6);
    return {double(total.nsecsElapsed()) / 1e6, longest};
}

double oldWalkMs(const QString &root, const QString &code)
{
    QElapsedTimer timer;
    timer.start();
    // listCode never suspends: it has ended when the call returns.
    QList<LocalCodeFile> files;
    auto list = [&]() -> QCoro::Task<void> { files = co_await LocalFiles::listCode(root); };
    auto listed = list();
    for (const LocalCodeFile &file : files) {
        if (file.ext != QLatin1String(".js"))
            continue;
        const std::optional<QString> text = LocalFiles::readTextNow(file.path);
        if (text && *text == code)
            break;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void report(const char *name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.2f ms  worst %8.2f ms\n", name, ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
    QTemporaryDir dir;
    const QString root = dir.path();
    QElapsedTimer made;
    made.start();
    makeFolder(root, files);
    std::printf("folder with %d files in node_modules made in %.0f ms; load average %s\n", files,
                double(made.elapsed()), qPrintable(loadAverage()));

    const QString fresh = QStringLiteral("const fresh = 1;\n");
    std::vector<double> walk, newMs, newStall, copyMs, copyStall;
    for (int run = 0; run < kRuns; ++run) {
        walk.push_back(oldWalkMs(root, fresh));
        const Figures written = awaited(
            CodeSaver::save(root, ExtractedCode{QStringLiteral(".js"), fresh, QStringLiteral("fresh.js")}, root, {}));
        newMs.push_back(written.ms);
        newStall.push_back(written.stallMs);
        QFile::remove(root + QStringLiteral("/fresh.js"));
        const Figures reused = awaited(CodeSaver::save(
            root, ExtractedCode{QStringLiteral(".js"), QString::fromUtf8(kScript), QStringLiteral("app.js")}, root,
            {}));
        copyMs.push_back(reused.ms);
        copyStall.push_back(reused.stallMs);
    }
    report("walk on the UI thread (before), blocking", walk);
    report("save, new code: total", newMs);
    report("save, new code: longest UI stall", newStall);
    report("save, copy in the project: total", copyMs);
    report("save, copy in the project: longest UI stall", copyStall);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
