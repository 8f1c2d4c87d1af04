// Frame times of the community feed with 1,000 posts: 50 pages of 20 from an
// in-process fake host (every other post carries pictures, which the same
// host serves), scrolled down at a steady pace of one step per frame while
// the pages arrive, until all 1,000 are listed and the end is reached.
// Prints the frames' median, 99th percentile and longest interval, the most
// post cards alive at once (the list builds only what is in view plus its
// cache), and the time to read one page of 20 posts. Goal: no frame over
// 16 ms; a page read well under 1 ms. Prints the load average beside them,
// and how much of each frame is the app's work and how much the renderer's.
//
//   feed_bench [pages]   (default 50; needs a display: run under Xvfb)
#include "frame_bench.h"
#include "models/community_post.h"
#include "providers/app_providers.h"
#include "screens/community/community_screen_state.h"
#include "shell/routes.h"
#include "support/quick_items.h"
#include "support/session_env.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QJsonObject demoPost(int id)
{
    QJsonObject post{
        {QStringLiteral("id"), id},
        {QStringLiteral("userId"), 20001 + id % 6},
        {QStringLiteral("nickname"), QStringLiteral("同学%1").arg(id % 37)},
        {QStringLiteral("createdAt"), QStringLiteral("2026-12-01T08:00:00Z")},
        {QStringLiteral("content"),
         QStringLiteral("第 %1 条：今天复盘了线代和英语\n先把错题按知识点归类，再挑三道重做，最后写一句为什么错。")
             .arg(id)},
        {QStringLiteral("tag"), QStringLiteral("学习")},
        {QStringLiteral("likesCount"), id * 7 % 1300},
        {QStringLiteral("commentsCount"), id % 40},
        {QStringLiteral("isLiked"), id % 5 == 0},
        {QStringLiteral("isBookmarked"), id % 9 == 0}};
    if (id % 2 == 0) {
        const int count = id % 4 == 0 ? 1 : 3;
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << QStringLiteral("/img/%1-%2.png").arg(id).arg(i);
        post.insert(QStringLiteral("imageUrls"), paths.join(u','));
    }
    return post;
}

QJsonObject demoPage(int page, int pages)
{
    QJsonArray items;
    if (page <= pages) {
        for (int i = 0; i < 20; ++i)
            items.append(demoPost((page - 1) * 20 + i + 1));
    }
    return QJsonObject{{QStringLiteral("items"), items}};
}

QByteArray picture()
{
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(QColor(0x7C, 0x5C, 0xFC));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int countCards(QQuickItem *root)
{
    int n = root->objectName().startsWith(QLatin1String("postCard_")) ? 1 : 0;
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        n += countCards(child);
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    // Reading one page of 20, on its own.
    {
        const QJsonObject page = demoPage(1, 1);
        constexpr int kRounds = 2000;
        QElapsedTimer timer;
        timer.start();
        qsizetype total = 0;
        for (int i = 0; i < kRounds; ++i)
            total += bm::CommunityPost::pageFromJson(page).size();
        std::printf("page of 20 read: %.3f ms (%lld posts)\n", double(timer.nsecsElapsed()) / 1e6 / kRounds,
                    qlonglong(total / kRounds));
    }

    bm::test::SessionEnv env;
    env.signIn(10001, QStringLiteral("tok-1"), QStringLiteral("refresh-1"));
    env.api.on("GET", QStringLiteral("/api/community/posts"),
               [pages](const bm::test::FakeRequest &rq, bm::test::FakeResponder r) {
                   r.sendEnvelope(demoPage(rq.query.queryItemValue(QStringLiteral("page")).toInt(), pages));
               });
    const QByteArray png = picture();
    // Pictures, wherever the client resolves their paths to.
    for (const QString &prefix : {QStringLiteral("/img/"), QStringLiteral("/api/img/")}) {
        env.api.onPrefix("GET", prefix, [png](const bm::test::FakeRequest &, bm::test::FakeResponder r) {
            r.send(200, png, "image/png");
        });
    }
    bm::ProviderContainer::create();
    bm::AppRouter router([] { return true; });
    bm::AppRouter::setInstance(&router);
    router.go(QStringLiteral("/community"));

    bm::bench::PageWindow view(QSize(1280, 800));
    QQuickWindow &window = view.window;
    std::unique_ptr<QQuickItem> page = view.load(QStringLiteral("CommunityScreen.qml"));
    if (!page)
        return 1;
    auto *state = page->property("feedState").value<bm::CommunityScreenState *>();
    if (!state) {
        std::fprintf(stderr, "the feed has no state\n");
        return 1;
    }

    // Entering: frames back to back until the list shows posts.
    bm::bench::FrameMeter meter(window);
    QQuickItem *list = nullptr;
    bool entered = false;
    meter.onFrame = [&] {
        if (!list)
            list = bm::test::findItem(page.get(), QStringLiteral("feedList"));
        entered = entered || (list && !state->isLoading() && list->property("count").toInt() > 0);
    };
    meter.start(true);
    window.show();
    if (!QTest::qWaitFor([&] { return entered; }, 600000)) {
        std::fprintf(stderr, "time-out: the feed did not show its posts\n");
        return 2;
    }
    meter.stop();
    meter.onFrame = nullptr;
    QTest::qWait(1500); // the rows' entrance finishes before the count
    bm::bench::reportAtRest(window);

    // Scrolling down one step per frame while the pages arrive, to the end.
    constexpr double kStep = 24; // pixels per frame: a brisk wheel scroll
    int mostCards = 0;
    bool done = false;
    meter.clear();
    meter.onFrame = [&] {
        if (done)
            return;
        mostCards = std::max(mostCards, countCards(list));
        const double y = list->property("contentY").toDouble();
        const double end =
            list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
        list->setProperty("contentY", std::min(end, y + kStep));
        if (y + kStep >= end && !state->hasMore() && !state->loadingMore()
            && list->property("count").toInt() >= pages * 20) {
            done = true;
            meter.stop();
        }
    };
    meter.start(true);
    if (!QTest::qWaitFor([&] { return done; }, 900000)) {
        std::fprintf(stderr, "time-out: the feed did not reach its end (%zu frames)\n", meter.intervals.size());
        return 2;
    }
    meter.onFrame = nullptr;

    const std::vector<double> &frames = meter.intervals;
    const double longest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    const long over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
    std::printf("posts listed: %d (pages %d)\n", state->posts()->rowCount(), state->page());
    std::printf("scroll frames: %zu; most post cards alive: %d\n", frames.size(), mostCards);
    std::printf("median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, over 16 ms: %ld\n",
                bm::bench::percentile(frames, 0.5), bm::bench::percentile(frames, 0.99), longest, over);
    bm::bench::reportWork(window, meter);
    std::printf("load average: %s\n", bm::bench::loadAverage().constData());
    page.reset();
    router.go(QStringLiteral("/"));
    bm::AppRouter::setInstance(nullptr);
    return 0;
}
