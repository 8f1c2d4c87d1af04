// The notes list with 10,000 notes in its model while a search is typed,
// one character at a time, into its field: the time the key event takes
// (the search and the list's row changes), the time from it to the frame
// that shows its result, and every frame's interval meanwhile with its
// split into the app's work and the renderer's share (and that of the frames
// that show a keystroke), read against the window's frames at rest. Prints the median, the 99th percentile and
// the longest, with the load average. Not a test: run it by hand
// under a display, e.g. `DISPLAY=:65 build/test/bench/notes/notes_bench`.

#include "frame_bench.h"
#include "providers/app_providers.h"
#include "screens/knowledge/notes_screen_state.h"
#include "support/session_env.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace bm;

namespace {

constexpr int kNotes = 10000;
constexpr int kRounds = 5;
const QString kTyped = QStringLiteral("abcdefghij");

QJsonArray manyNotes()
{
    QJsonArray notes;
    for (int i = 0; i < kNotes; ++i) {
        // Titles share prefixes so that each typed letter narrows the list.
        QString title;
        for (int k = 0; k < 10; ++k)
            title += QChar(u'a' + ((i >> k) % 2 == 0 ? k : (k + 3) % 26));
        notes.append(QJsonObject{{"id", i + 1},
                                 {"title", title},
                                 {"content", QStringLiteral("第 %1 条笔记的正文，用来测一测搜索。").arg(i)},
                                 {"isPinned", i % 50 == 0},
                                 {"createdAt", "2026-03-04T08:00:00"}});
    }
    return notes;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    bm::test::SessionEnv env;
    env.signIn(7, QStringLiteral("tok"), QStringLiteral("refresh"));
    const QJsonArray notes = manyNotes();
    env.api.replyEnvelope("GET", QStringLiteral("/api/notes"), QJsonObject{{"items", notes}, {"total", kNotes}});
    ProviderContainer::create();

    bench::PageWindow view(QSize(1200, 860));
    QQuickWindow &window = view.window;
    std::unique_ptr<QQuickItem> page = view.load(QStringLiteral("NotesScreen.qml"));
    if (!page)
        return 1;
    (void)view.show();
    window.requestActivate();
    (void)QTest::qWaitForWindowActive(&window);
    auto *state = page->findChild<NotesScreenState *>();
    if (!QTest::qWaitFor([state] { return !state->loading() && state->notes()->count() == kNotes; }, 60000)) {
        std::fprintf(stderr, "the notes did not load\n");
        return 1;
    }
    QTest::qWait(1500); // the first cards' entrance

    QQuickItem *input = nullptr;
    const auto all = page->findChildren<QQuickItem *>();
    for (QQuickItem *item : all) {
        if (item->objectName() == QLatin1String("searchInput"))
            input = item;
    }
    if (!input)
        return 1;
    input->forceActiveFocus();
    std::printf("load average: %s\n", bench::loadAverage().constData());
    bench::reportAtRest(window);

    std::vector<double> keyHandled;
    // The frame that shows each keystroke: the app's work in it (the key's
    // search and row changes, the rows made as they come back) and the
    // renderer's share.
    std::vector<double> keyFrameWork;
    std::vector<double> keyFrameDrawing;
    QElapsedTimer clock;
    clock.start();
    bench::FrameMeter meter(window);
    for (int round = 0; round < kRounds; ++round) {
        const qint64 before = meter.frames;
        meter.start(false);
        window.update();
        (void)QTest::qWaitFor([&] { return meter.frames > before; }, 2000);
        for (const QChar c : kTyped) {
            const size_t shown = meter.latencies.size();
            const size_t split = meter.work.app.size();
            const qint64 start = clock.nsecsElapsed();
            meter.latency();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - u'a'), Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - u'a'), Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(&window, &press);
            QGuiApplication::sendEvent(&window, &release);
            keyHandled.push_back(double(clock.nsecsElapsed() - start) / 1e6);
            window.update();
            (void)QTest::qWaitFor([&] { return meter.latencies.size() > shown; }, 2000);
            if (meter.work.app.size() > split) {
                keyFrameWork.push_back(meter.work.app.back());
                keyFrameDrawing.push_back(meter.work.renderWall.back());
            }
            QTest::qWait(30);
        }
        meter.stop();
        state->setSearchText(QString());
        QTest::qWait(300);
    }
    const std::vector<double> &keyToFrame = meter.latencies;
    std::printf("notes: %d, keystrokes: %lld\n", kNotes, static_cast<long long>(keyToFrame.size()));
    bench::reportTimes("key handled (search and rows)", keyHandled);
    // By the place of the character typed: the first looks at every note,
    // the later ones only at those still shown.
    std::printf("key handled by character, median of the rounds:");
    for (qsizetype c = 0; c < kTyped.size(); ++c) {
        std::vector<double> at;
        for (size_t k = size_t(c); k < keyHandled.size(); k += size_t(kTyped.size()))
            at.push_back(keyHandled[k]);
        std::printf(" %.2f", bench::percentile(at, 0.5));
    }
    std::printf(" ms\n");
    bench::reportTimes("key to frame", keyToFrame);
    bench::reportFrames("frame intervals while typing", meter.intervals);
    bench::reportWork(window, meter);
    bench::reportTimes("  frame showing a keystroke: app work (CPU)", keyFrameWork);
    bench::reportTimes("  frame showing a keystroke: renderer's share (wall)", keyFrameDrawing);
    std::printf("load average after: %s\n", bench::loadAverage().constData());
    page.reset();
    return 0;
}
