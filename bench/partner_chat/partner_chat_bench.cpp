// The buddy chat's message list under load: 10,000 messages of mixed kinds
// (text, quoted text, picture, file, shared post, recalled) in the chat's
// own rows, scrolled from end to start one step per frame, and the 3-s
// poll (ten messages: two new, two read changes) merged into them.
// Pictures come from a local host that stands in for the service.
// Prints the frame times (at rest first) and their split into the app's work
// and the renderer's share, the merge time and the load average: a busy
// machine slows everything.
//   partner_chat_bench [frames]   (default 1500)
// Goals: no frame over 16 ms; a merge well under 1 ms.

#include "frame_bench.h"
#include "models/partner_message.h"
#include "screens/partner/partner_message_model.h"
#include "support/fake_server.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace bm;

namespace {

// A photo-sized PNG for the picture bubbles.
QByteArray picture()
{
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(80 + x % 120, 120 + y % 100, 200 - (x + y) % 90));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonObject messageAt(qint64 id, const QDateTime &start)
{
    QJsonObject m{{QStringLiteral("id"), id},
                  {QStringLiteral("senderId"), id % 3 == 0 ? 1 : 42},
                  {QStringLiteral("isMine"), id % 3 == 0},
                  {QStringLiteral("isRead"), true},
                  {QStringLiteral("createdAt"), start.addSecs(id * 97).toString(Qt::ISODate)}};
    switch (id % 7) {
    case 1:
        m.insert(QStringLiteral("messageType"), QStringLiteral("IMAGE"));
        m.insert(QStringLiteral("content"), QStringLiteral("/files/image/bench.png"));
        break;
    case 2:
        m.insert(QStringLiteral("messageType"), QStringLiteral("FILE"));
        m.insert(QStringLiteral("content"),
                 QStringLiteral(R"({"url":"/uploads/a.pdf","name":"第%1章复习提纲.pdf"})").arg(id));
        break;
    case 3:
        m.insert(QStringLiteral("messageType"), QStringLiteral("SHARE"));
        m.insert(
            QStringLiteral("content"),
            QStringLiteral(
                R"({"postId":%1,"author":"学长","content":"高数期末复习路线：先过例题，再刷真题，最后整理错题。"})")
                .arg(id));
        break;
    case 4:
        m.insert(QStringLiteral("content"), QStringLiteral("好的，我按你说的换元法再算一遍第 %1 题").arg(id));
        m.insert(QStringLiteral("replyTo"),
                 QJsonObject{{QStringLiteral("nickname"), QStringLiteral("小林")},
                             {QStringLiteral("content"), QStringLiteral("第 3 题用换元法会简单很多")}});
        break;
    case 5:
        m.insert(QStringLiteral("isRecalled"), true);
        m.insert(QStringLiteral("content"), QString());
        break;
    default:
        m.insert(QStringLiteral("content"),
                 id % 2 ? QStringLiteral("今天图书馆见？")
                        : QStringLiteral(
                            "这一章的拉格朗日乘数法我终于弄懂了，晚上一起把习题过一遍吧，顺便整理一下错题本。"));
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 1500;

    // The service's pictures, from a host on this machine.
    bm::test::FakeServer host;
    if (!host.listen()) {
        fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    const QByteArray png = picture();
    host.onPrefix("GET", QStringLiteral("/api/files/image/"),
                  [png](const bm::test::FakeRequest &, bm::test::FakeResponder r) { r.send(200, png, "image/png"); });
    qputenv("BM_API_BASE", (host.baseUrl() + QStringLiteral("/api")).toUtf8());
    const QDateTime start = QDateTime::currentDateTime().addDays(-30);

    PartnerMessageModel model;
    QList<PartnerMessage> list;
    for (qint64 id = 1; id <= 10'000; ++id)
        list.append(*PartnerMessage::fromJson(messageAt(id, start)));
    model.resetTo(list);

    // The poll: the newest ten, two of them new and two read marks changed.
    std::vector<double> merges;
    for (int round = 0; round < 200; ++round) {
        PartnerMessageModel copy;
        copy.resetTo(list);
        QList<PartnerMessage> polled;
        for (qint64 id = 10'000 - 7; id <= 10'002; ++id) {
            QJsonObject m = messageAt(id, start);
            if (id == 9'996 || id == 9'999)
                m.insert(QStringLiteral("isRead"), false);
            polled.append(*PartnerMessage::fromJson(m));
        }
        QElapsedTimer t;
        t.start();
        copy.mergePoll(polled);
        merges.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(merges.begin(), merges.end());

    bench::PageWindow page(QSize(900, 800));
    QQuickWindow &window = page.window;
    std::unique_ptr<QQuickItem> view = page.make(R"(
ListView {
    id: list
    property var source
    leftMargin: 16
    rightMargin: 16
    cacheBuffer: 600
    reuseItems: true
    model: source
    delegate: PartnerMessageRow { width: list.width - 32 }
}
)",
                                                 {{QStringLiteral("source"), QVariant::fromValue(&model)}});
    if (!view)
        return 1;
    QMetaObject::invokeMethod(view.get(), "positionViewAtEnd");
    if (!page.show())
        return 1;
    QTest::qWait(1000); // the rows in sight and their pictures
    bench::reportAtRest(window);

    bench::FrameMeter meter(window);
    int frame = 0;
    meter.onFrame = [&] {
        if (++frame > frames) {
            meter.stop();
            return;
        }
        // One step up per frame; the rows above are made as they come in.
        const double y = view->property("contentY").toDouble();
        view->setProperty("contentY", y - 90);
    };
    meter.start(true);
    (void)QTest::qWaitFor([&] { return frame > frames; }, 600000);
    meter.onFrame = nullptr;

    const std::vector<double> &times = meter.intervals;
    const auto over = std::count_if(times.begin(), times.end(), [](double t) { return t > 16.0; });
    printf("load average: %s\n", bench::loadAverage().constData());
    int served = 0;
    QStringList strays;
    for (const bm::test::FakeRequest &r : host.requests()) {
        if (r.path.startsWith(QStringLiteral("/api/files/image/")))
            ++served;
        else
            strays << r.path;
    }
    printf("pictures fetched from the local host: %d\n", served);
    // Rows ask only for pictures; anything else is a fault of the rows.
    printf("other requests: %lld%s%s\n", qlonglong(strays.size()), strays.isEmpty() ? "" : ", first ",
           strays.isEmpty() ? "" : qPrintable(strays.first()));
    printf("merge of a 10-message poll into 10,000: median %.3f ms, max %.3f ms\n", merges[merges.size() / 2],
           merges.back());
    if (!times.empty())
        printf("frames: %zu, median %.2f ms, p99 %.2f ms, max %.2f ms, over 16 ms: %ld\n", times.size(),
               bench::percentile(times, 0.5), bench::percentile(times, 0.99),
               *std::max_element(times.begin(), times.end()), long(over));
    bench::reportWork(window, meter);
    return 0;
}
