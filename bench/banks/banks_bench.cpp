// Frame times of the question banks' two long lists, in a window on a
// display (Xvfb is fine), with the service on a thread of its own:
//
// 1. A practice pass of 500 questions (single, multiple and judge ones, in
//    turn): on each page an option is clicked (two on a multiple one), the
//    answer confirmed, and "下一题" clicked once the feedback has opened;
//    the pager slides to the next page; the last one submits and shows the
//    result. Every other answer is wrong, so the feedback shows both ways.
// 2. The wrong-answer book with 1,000 entries (course and exam-English ones,
//    zoned and plain times) switching its partitions by their chips, 30
//    times, 400 ms apart.
//
// While each runs the frames are drawn back to back, so an interval is what
// one frame costs (input handled between frames included). Prints the
// frames' count, median, 99th percentile and longest, the frames over 16 ms,
// the time from each click to the next frame, each frame's split into the
// app's work and the renderer's share, and the load average. Both
// lists are virtualised (the pager builds only the current and next page):
// the goal is no frame over 16 ms.
//
//   banks_bench [questions] [entries]   (default 500 and 1000)

#include "frame_bench.h"
#include "models/question_bank_model.h"
#include "providers/app_providers.h"
#include "screens/knowledge/wrong_questions_state.h"
#include "support/quick_items.h"
#include "widgets/question_practice.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace bm;
using namespace bm::bench;

namespace {

QList<BankQuestionModel> questions(int count)
{
    QList<BankQuestionModel> out;
    for (int i = 0; i < count; ++i) {
        QJsonObject q{
            {"id", i + 1},
            {"stem", QStringLiteral("第 %1 题：下列关于函数极限的说法中，哪一项是正确的？请结合定义判断。").arg(i + 1)},
            {"analysis", QStringLiteral("解析：由极限的定义可知，只有当自变量趋近时函数值无限接近常数。")}};
        switch (i % 3) {
        case 0:
            q.insert("questionType", "SINGLE");
            q.insert("options",
                     QJsonArray{"A. 极限存在则函数连续", "B. 连续则极限存在", "C. 可导则不连续", "D. 以上都不对"});
            q.insert("answer", "B");
            break;
        case 1:
            q.insert("questionType", "MULTIPLE");
            q.insert("options", QJsonArray{"A. 有界", "B. 单调", "C. 收敛", "D. 发散", "E. 振荡"});
            q.insert("answer", "A,C");
            break;
        default:
            q.insert("questionType", "JUDGE");
            q.insert("options", QJsonArray{"A. 正确", "B. 错误"});
            q.insert("answer", "正确");
            break;
        }
        out.append(BankQuestionModel::fromJson(q));
    }
    return out;
}

QByteArray wrongBook(int count)
{
    QJsonArray items;
    for (int i = 1; i <= count; ++i) {
        QJsonObject e{{"id", i},
                      {"questionContent",
                       QStringLiteral("第 %1 道错题：求函数 f(x) = x² − 3x + 2 在区间 [0, 3] 上的最值。").arg(i)},
                      {"userAnswer", "B"},
                      {"correctAnswer", "C"},
                      {"analysis", "先求导，再比较端点与驻点的函数值。"},
                      {"errorType", i % 2 == 0 ? "CONCEPT" : "CALCULATION"},
                      {"masteryLevel", i % 4},
                      {"reviewCount", i % 6},
                      {"createdAt", i % 2 == 0 ? "2026-11-03T08:05:00" : "2026-11-03T08:05:00+08:00"},
                      {"nextReviewAt", "2026-12-20T09:00:00"}};
        if (i % 3 == 0) {
            e.insert("source", "vu 四级 · 今日任务");
        } else {
            e.insert("source", "练习");
            e.insert("courseId", 1 + i % 5);
            e.insert("courseName", QStringLiteral("课程 %1").arg(1 + i % 5));
        }
        items.append(e);
    }
    const QJsonObject envelope{{"code", 200},
                               {"message", "success"},
                               {"data", QJsonObject{{"items", items}, {"total", count}}}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

int practicePass(PageWindow &page, int count)
{
    QQuickWindow &window = page.window;
    QuestionPracticeState practice(9, questions(count));
    std::unique_ptr<QObject> root =
        page.make("QuestionPracticeScreen {}\n", {{QStringLiteral("practice"), QVariant::fromValue(&practice)}});
    if (!root)
        return 1;
    QTest::qWait(800);

    reportAtRest(window);
    FrameMeter meter(window);
    meter.start(true);
    for (int i = 0; i < count; ++i) {
        // Right on even pages, wrong on odd ones.
        const bool right = i % 2 == 0;
        QStringList letters;
        switch (i % 3) {
        case 0:
            letters = {right ? "B" : "A"};
            break;
        case 1:
            letters = right ? QStringList{"A", "C"} : QStringList{"D"};
            break;
        default:
            letters = {right ? "A" : "B"};
            break;
        }
        for (const QString &letter : letters) {
            QQuickItem *tile = page.shown(QStringLiteral("practiceOption_%1_%2").arg(i).arg(letter));
            meter.latency();
            if (!clickAt(window, tile)) {
                std::fprintf(stderr, "question %d: no option %s to click\n", i, qPrintable(letter));
                return 1;
            }
            QTest::qWait(40);
        }
        meter.latency();
        if (!clickAt(window, page.shown(QStringLiteral("practiceConfirm")))) {
            std::fprintf(stderr, "question %d: no confirm button\n", i);
            return 1;
        }
        if (!QTest::qWaitFor([&] { return practice.isChecked(); }, 5000) || practice.answeredCorrectly() != right) {
            std::fprintf(stderr, "question %d: not checked as expected\n", i);
            return 1;
        }
        QTest::qWait(260); // the feedback opens (220 ms)
        meter.latency();
        if (!clickAt(window, page.shown(QStringLiteral("practiceNext")))) {
            std::fprintf(stderr, "question %d: no next button\n", i);
            return 1;
        }
        const bool moved = i + 1 < count ? QTest::qWaitFor([&] { return practice.currentIndex() == i + 1; }, 5000)
                                         : QTest::qWaitFor([&] { return practice.finished(); }, 10000);
        if (!moved) {
            std::fprintf(stderr, "question %d: the pass did not move on\n", i);
            return 1;
        }
    }
    QTest::qWait(800); // the result ring
    meter.stop();
    std::printf("practice pass of %d questions (load average %s)\n", count, loadAverage().constData());
    reportFrames("  frames", meter.intervals);
    reportWork(window, meter);
    reportTimes("  click to next frame", meter.latencies);
    std::printf("  result: %s\n", qPrintable(practice.resultLine()));
    root.reset();
    QTest::qWait(100);
    return 0;
}

int wrongBookPartitions(PageWindow &page, int count)
{
    QQuickWindow &window = page.window;
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::unique_ptr<QObject> root = page.make("WrongQuestionsScreen {}\n");
    if (!root)
        return 1;
    auto *state = root->property("bookState").value<WrongQuestionsScreenState *>();
    if (!state || !page.shown(QStringLiteral("wrongCard_1"), 30000)) {
        std::fprintf(stderr, "the wrong-answer book did not show its cards\n");
        return 1;
    }
    const double shownMs = double(sinceStart.nsecsElapsed()) / 1e6;
    QTest::qWait(1500);

    const std::optional<SwitchFigures> figures = measureSwitches(
        window, QStringLiteral("wrongChip_"), {QStringLiteral("cet"), QStringLiteral("course"), QStringLiteral("all")},
        30, [state](const QString &key) { return state->filter() == key; });
    if (!figures)
        return 1;
    std::printf("wrong-answer book of %d entries, 30 partition switches (load average %s)\n", count,
                loadAverage().constData());
    std::printf("  opened to the first card: %.1f ms\n", shownMs);
    reportFrames("  frames", figures->frames);
    reportWork(figures->work);
    reportTimes("  chip click to next frame", figures->clicks);
    root.reset();
    QTest::qWait(100);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int questionCount = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int entryCount = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;
    std::printf("load average at start: %s\n", loadAverage().constData());

    const QByteArray book = wrongBook(entryCount);
    HostThread host([&](test::FakeServer &server) {
        server.on("GET", QStringLiteral("/api/wrong-questions"),
                  [book](const test::FakeRequest &, test::FakeResponder r) { r.send(200, book); });
        server.replyEnvelope("POST", QStringLiteral("/api/question-banks/9/submit"),
                             QJsonObject{{"total", questionCount}, {"correct", (questionCount + 1) / 2}});
        server.replyEnvelope("GET", QStringLiteral("/api/courses"), QJsonObject{{"items", QJsonArray{}}, {"total", 0}});
    });
    test::ClientEnv env;
    signInStudent(env, host.apiBase(), host.baseUrl());
    ProviderContainer::create();

    PageWindow page(QSize(1000, 800));
    if (!page.show())
        return 1;

    int status = practicePass(page, questionCount);
    if (status == 0)
        status = wrongBookPartitions(page, entryCount);
    std::printf("load average at end: %s\n", loadAverage().constData());
    page.window.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
