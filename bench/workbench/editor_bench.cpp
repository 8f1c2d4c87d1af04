// The workbench's editor and apply diff on large texts, in the whole
// workbench (dark theme, 1440 × 900):
// - "open": a 2 MiB, 50,000-line file opened in a tab, from the call to the
//   first frame that shows it (goal under 300 ms); each run opens another
//   such file, so the editor's text is replaced every time;
// - "keystroke": a letter typed in the middle of that file, from the key
//   press to its frame (goal under 16 ms);
// - "diff": the apply diff of 2,000 against 2,000 lines (a tenth of them
//   changed, a few inserted and removed): the line diff alone, the model,
//   and the diff view to its first frame (goal under 200 ms).
// Prints the median and the worst of the runs, the number of line-number
// rows the gutter made (it is a lazy list) and the load average.
//
//   editor_bench   (needs a display: Xvfb, or QT_QPA_PLATFORM=offscreen)
#include "frame_bench.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workbench/code_diff.h"
#include "support/quick_items.h"
#include "support/temp_prefs.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace bm;

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Lets the window lay out and draw one frame (waiting as long as it takes).
void waitForFrame(bench::FrameMeter &meter)
{
    (void)meter.waitForFrame(60000);
}

// The time from `meter.latency()` to the next frame (waiting as long as it
// takes).
double toNextFrame(bench::FrameMeter &meter)
{
    waitForFrame(meter);
    return meter.latencies.back();
}

void report(const char *name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-46s median %8.2f ms  worst %8.2f ms  (%zu runs)\n", name, ms[ms.size() / 2], ms.back(), ms.size());
}

// 50,000 lines of 41 characters and a line feed: 2,100,000 bytes, just
// under 2 MiB; `seed` makes each file's text its own.
QString bigFile(int seed)
{
    QString text;
    text.reserve(50000 * 42);
    for (int i = 0; i < 50000; ++i) {
        QString line = QStringLiteral("value_%1 = compute(%2, 'row')").arg(i, 5, 10, QLatin1Char('0')).arg(seed);
        line = line.leftJustified(41, u' ', true);
        text += line;
        text += u'\n';
    }
    return text;
}

WorkspaceItem fileItem(int seed)
{
    WorkspaceItem item;
    const QString path = QStringLiteral("/bench/big_%1.py").arg(seed);
    item.id = QStringLiteral("local:") + path;
    item.title = QStringLiteral("big_%1.py").arg(seed);
    item.kind = WorkspaceKind::code;
    item.localPath = path;
    item.content = bigFile(seed);
    return item;
}

QString diffSide(bool after)
{
    QStringList lines;
    for (int i = 0; i < 2000; ++i) {
        if (after && i % 10 == 3)
            lines << QStringLiteral("    total += weight(%1) * 2  # changed").arg(i);
        else
            lines << QStringLiteral("    total += weight(%1)").arg(i);
        if (after && i % 100 == 50)
            lines << QStringLiteral("    log('checkpoint %1')").arg(i);
    }
    if (after)
        lines.removeAt(1500);
    return lines.join(u'\n') + u'\n';
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    test::TempPrefs prefs;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1440, 900);
    bench::FrameMeter meter(window);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    window.requestActivate();
    (void)QTest::qWaitForWindowActive(&window);
    std::printf("load average before: %s\n", bench::loadAverage().constData());

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Brenmoor\nAchengWorkbench {}\n", QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(1440, 900));
    waitForFrame(meter);
    auto *state = root->findChild<AchengWorkbenchState *>();

    // Opening: each run a new 2 MiB file, so the editor's text is replaced.
    constexpr int kOpens = 5;
    std::vector<WorkspaceItem> items;
    for (int i = 0; i < kOpens; ++i)
        items.push_back(fileItem(i));
    std::vector<double> opens;
    QQuickItem *editor = nullptr;
    for (const WorkspaceItem &item : items) {
        meter.latency();
        state->openItem(item, false);
        opens.push_back(toNextFrame(meter));
        editor = test::findItem(root.get(), QStringLiteral("editor"), test::Visibility::VisibleOnly);
        if (!editor || editor->property("length").toInt() != item.content->size()) {
            std::fprintf(stderr, "the editor does not show the opened file\n");
            return 1;
        }
    }
    report("open a 2 MiB, 50,000-line file (to its frame)", opens);
    QQuickItem *gutter = test::findItem(root.get(), QStringLiteral("gutter"));
    const auto *gutterList = gutter ? gutter->property("contentItem").value<QQuickItem *>() : nullptr;
    std::printf("gutter: %d lines, %lld rows made\n", gutter ? gutter->property("count").toInt() : -1,
                gutterList ? static_cast<long long>(gutterList->childItems().size()) : -1LL);

    // Typing in the middle of the file.
    editor->forceActiveFocus();
    editor->setProperty("cursorPosition", items.back().content->size() / 2);
    waitForFrame(meter);
    std::vector<double> keys;
    const qsizetype before = state->activeText().size();
    for (int i = 0; i < 40; ++i) {
        meter.latency();
        QTest::keyClick(&window, Qt::Key_A);
        keys.push_back(toNextFrame(meter));
    }
    if (state->activeText().size() != before + 40) {
        std::fprintf(stderr, "the keystrokes did not reach the editor (%lld of 40)\n",
                     static_cast<long long>(state->activeText().size() - before));
        return 1;
    }
    report("keystroke in it (to its frame)", keys);

    // The apply diff.
    const QString oldText = diffSide(false);
    const QString newText = diffSide(true);
    std::vector<double> lineDiff, model, view;
    int rows = 0;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        rows = int(buildLineDiff(oldText, newText).size());
        lineDiff.push_back(msSince(timer));
    }
    for (int i = 0; i < 7; ++i) {
        CodeDiffModel diff;
        QElapsedTimer timer;
        timer.start();
        diff.setBefore(oldText);
        diff.setAfter(newText);
        model.push_back(msSince(timer));
    }
    for (int i = 0; i < 7; ++i) {
        CodeDiffModel diff;
        QQmlComponent viewComponent(&engine);
        viewComponent.setData("import QtQuick\nimport Brenmoor\n"
                              "CodeDiffView { width: 780; tokens: ThemeTokens { dark: true } }\n",
                              QUrl());
        meter.latency();
        diff.setTitle(QStringLiteral("main.py"));
        diff.setBefore(oldText);
        diff.setAfter(newText);
        std::unique_ptr<QQuickItem> diffView(qobject_cast<QQuickItem *>(viewComponent.create()));
        if (!diffView) {
            std::fprintf(stderr, "%s\n", qPrintable(viewComponent.errorString()));
            return 1;
        }
        diffView->setProperty("diff", QVariant::fromValue<QObject *>(&diff));
        diffView->setParentItem(window.contentItem());
        diffView->setZ(100);
        view.push_back(toNextFrame(meter));
    }
    std::printf("diff: %d rows\n", rows);
    report("line diff, 2,000 x 2,000 lines", lineDiff);
    report("diff model, 2,000 x 2,000 lines", model);
    report("diff view with its model (to its frame)", view);
    std::printf("load average after: %s\n", bench::loadAverage().constData());
    root.reset();
    return 0;
}
