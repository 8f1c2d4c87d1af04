// Frame times of the course list with 1,000 courses: the page is entered,
// then scrolled to the end and back at a steady pace of one step per frame.
// Prints the time to the first frame showing cards, the number of frames,
// their median, 99th percentile and longest interval. The list is
// virtualised, so the goal is no frame over 16 ms.
//
//   course_list_bench [courses]   (default 1000; needs a display: run under
//                                  Xvfb, or QT_QPA_PLATFORM=offscreen)
#include "providers/app_providers.h"
#include "screens/course/course_list_screen_state.h"
#include "shell/routes.h"
#include "support/session_env.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QJsonArray demoCourses(int count)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i) {
        QJsonObject course{{QStringLiteral("id"), i},
                           {QStringLiteral("name"), QStringLiteral("课程 %1 · 高等数学").arg(i)},
                           {QStringLiteral("credit"), 2 + i % 4},
                           {QStringLiteral("teacher"), QStringLiteral("王老师")}};
        // Text, integer and absent colours, as the server sends them.
        if (i % 3 == 0)
            course.insert(QStringLiteral("color"), QStringLiteral("#4F46E5"));
        else if (i % 3 == 1)
            course.insert(QStringLiteral("color"), double(0xFF22AA88u));
        out.append(course);
    }
    return out;
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

double percentile(std::vector<double> sorted, double p)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const auto at = std::min(sorted.size() - 1, size_t(p * double(sorted.size())));
    return sorted[at];
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    bm::test::SessionEnv env;
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    env.api.replyEnvelope("GET", QStringLiteral("/api/courses"),
                          QJsonObject{{QStringLiteral("items"), demoCourses(count)}, {QStringLiteral("total"), count}});
    bm::ProviderContainer::create();
    bm::AppRouter router([] { return true; });
    bm::AppRouter::setInstance(&router);
    router.go(QStringLiteral("/courses"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1280, 800);
    QElapsedTimer sinceStart;
    sinceStart.start();
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/CourseListScreen.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *page = qobject_cast<QQuickItem *>(root.get());
    page->setParentItem(window.contentItem());
    page->setSize(QSizeF(1280, 800));
    auto *state = root->property("listState").value<bm::CourseListScreenState *>();
    QQuickItem *list = findItem(page, QStringLiteral("courseList"));
    if (!state || !list) {
        std::fprintf(stderr, "the course list page has no state or list\n");
        return 1;
    }

    enum class Phase { Entering, Settling, Down, Up, Done };
    Phase phase = Phase::Entering;
    double enteredMs = 0;
    constexpr double kStep = 24; // pixels per frame: a brisk wheel scroll
    std::vector<double> frames;
    QElapsedTimer sinceFrame;
    const QMetaObject::Connection onFrame = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            switch (phase) {
            case Phase::Entering:
                if (!state->loading() && list->property("count").toInt() > 0) {
                    enteredMs = double(sinceStart.nsecsElapsed()) / 1e6;
                    phase = Phase::Settling;
                    // Let the cards' entrance finish before measuring.
                    QTimer::singleShot(1500, &app, [&] {
                        phase = Phase::Down;
                        sinceFrame.start();
                        window.update();
                    });
                }
                window.update();
                return;
            case Phase::Settling:
            case Phase::Done:
                return;
            case Phase::Down:
            case Phase::Up:
                break;
            }
            frames.push_back(double(sinceFrame.nsecsElapsed()) / 1e6);
            sinceFrame.start();
            const double y = list->property("contentY").toDouble();
            const double end = list->property("contentHeight").toDouble() - list->height();
            if (phase == Phase::Down) {
                list->setProperty("contentY", std::min(end, y + kStep));
                if (y + kStep >= end)
                    phase = Phase::Up;
            } else {
                list->setProperty("contentY", std::max(0.0, y - kStep));
                if (y - kStep <= 0) {
                    phase = Phase::Done;
                    QTimer::singleShot(0, &app, &QCoreApplication::quit);
                }
            }
        },
        Qt::QueuedConnection);
    window.show();
    QTimer::singleShot(600000, &app, [&] {
        std::fprintf(stderr, "time-out: the list did not finish scrolling (%zu frames)\n", frames.size());
        QCoreApplication::exit(2);
    });
    const int status = QGuiApplication::exec();
    QObject::disconnect(onFrame);
    if (status != 0)
        return status;

    // The first interval includes the wait for the first scroll step.
    if (!frames.empty())
        frames.erase(frames.begin());
    const double longest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    const long over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
    std::printf("courses: %d\n", count);
    std::printf("entered (first frame with cards): %.1f ms\n", enteredMs);
    std::printf("scroll frames: %zu\n", frames.size());
    std::printf("median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, over 16 ms: %ld\n", percentile(frames, 0.5),
                percentile(frames, 0.99), longest, over);
    router.go(QStringLiteral("/"));
    bm::AppRouter::setInstance(nullptr);
    return 0;
}
