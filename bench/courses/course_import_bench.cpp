// The import road under load: a 10 MiB document uploaded to a local host,
// and the picture road for a 6000 × 4000 photo (picked, decoded and scaled,
// read and uploaded). The host runs on a thread of its own, so the UI
// thread carries only the app's work. For each road prints the wall time,
// the peak memory added, the longest stall of the UI thread (a 4-ms tick
// that arrives late) and the longest gap between progress reports during
// the upload, with the load average beside them.
//
//   course_import_bench   (needs no display: QT_QPA_PLATFORM=offscreen)
#include "platform/file_dialogs.h"
#include "platform/standard_folders.h"
#include "providers/app_providers.h"
#include "screens/course/course_file_upload_screen_state.h"
#include "shell/routes.h"
#include "support/client_env.h"
#include "support/fake_server.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"
#include "utils/session_grant.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace bm;

namespace {

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

struct Measure {
    double wallMs = 0;
    long peakAddedKiB = 0;
    double longestStallMs = 0;
    double longestProgressGapMs = 0;
    int progressReports = 0;
};

// Runs one road until the page hands over (or fails), measuring as it goes.
template<class Start>
Measure run(CourseFileUploadScreenState &state, Start start)
{
    Measure m;
    const long before = peakKiB();
    QElapsedTimer clock;
    clock.start();
    double lastTick = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        m.longestStallMs = std::max(m.longestStallMs, now - lastTick - 4.0);
        lastTick = now;
    });
    double lastReport = -1;
    const auto onChange = QObject::connect(&state, &CourseFileUploadScreenState::changed, [&] {
        if (!state.statusText().contains(QLatin1Char('%')))
            return;
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (lastReport >= 0)
            m.longestProgressGapMs = std::max(m.longestProgressGapMs, now - lastReport);
        lastReport = now;
        ++m.progressReports;
    });
    ticker.start(4);
    bm::test::waitFor(start());
    ticker.stop();
    QObject::disconnect(onChange);
    m.wallMs = double(clock.nsecsElapsed()) / 1e6;
    m.peakAddedKiB = peakKiB() - before;
    return m;
}

void print(const char *road, const Measure &m, bool handedOver)
{
    std::printf("%s: %s, %.0f ms, peak memory +%.1f MiB, longest UI stall %.1f ms, "
                "%d progress reports, longest gap %.1f ms\n",
                road, handedOver ? "handed over" : "FAILED", m.wallMs, double(m.peakAddedKiB) / 1024.0,
                m.longestStallMs, m.progressReports, m.longestProgressGapMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    std::printf("load average: %s\n", loadAverage().constData());

    // The host, on its own thread.
    QThread hostThread;
    hostThread.start();
    bm::test::FakeServer *host = nullptr;
    QObject anchor;
    anchor.moveToThread(&hostThread);
    QMetaObject::invokeMethod(
        &anchor,
        [&host] {
            host = new bm::test::FakeServer;
            host->listen();
            auto nextId = std::make_shared<qint64>(1);
            host->on("POST", QStringLiteral("/api/course-files/upload"),
                     [nextId](const bm::test::FakeRequest &request, bm::test::FakeResponder r) {
                         const auto part = request.formPart(QStringLiteral("file"));
                         r.sendEnvelope(QJsonObject{{"fileId", (*nextId)++},
                                                    {"fileName", part ? part->fileName : QString()},
                                                    {"fileType", "OTHER"}});
                     });
            host->onPrefix("POST", QStringLiteral("/api/course-files/ocr/"),
                           [](const bm::test::FakeRequest &, bm::test::FakeResponder r) {
                               r.sendEnvelope(QJsonObject{{"ocrId", 1}, {"rawText", "课表"}});
                           });
        },
        Qt::BlockingQueuedConnection);

    bm::test::ClientEnv env;
    env.pointAt(host->url(QStringLiteral("/api")), host->baseUrl());
    SessionGrant grant;
    grant.userId = 7;
    grant.token = QStringLiteral("tok-7");
    grant.refreshToken = QStringLiteral("refresh-7");
    bm::test::waitFor(StorageUtil::acceptSession(grant));
    ProviderContainer::create();
    AppRouter router([] { return true; });
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/courses/upload"));

    QTemporaryDir dir;
    FixedStandardFolders folders;
    folders.temporaryPath = dir.path();
    StandardFolders::setInstance(&folders);
    ScriptedFileDialogs dialogs;
    FileDialogs::setInstance(&dialogs);

    // A 10 MiB document.
    const QString document = dir.filePath(QStringLiteral("课程大纲.pdf"));
    {
        QFile out(document);
        out.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, 'd');
        for (int i = 0; i < 10; ++i)
            out.write(block);
    }
    // A 6000 × 4000 photo with detail, so that it encodes large.
    const QString photo = dir.filePath(QStringLiteral("课表照片.jpg"));
    {
        QImage image(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
        }
        image.save(photo, "JPEG", 90);
    }
    std::printf("photo: %.1f MiB on disk\n", double(QFile(photo).size()) / (1024.0 * 1024.0));

    {
        CourseFileUploadScreenState state;
        dialogs.answers = {document};
        const Measure m = run(state, [&] { return state.pickAndUpload(); });
        print("document 10 MiB", m, router.location() == QStringLiteral("/courses/upload/confirm"));
        router.go(QStringLiteral("/courses/upload"));
    }
    {
        CourseFileUploadScreenState state;
        dialogs.answers = {photo};
        const Measure m = run(state, [&] { return state.pickImageAndUpload(); });
        print("picture 6000x4000", m, router.location() == QStringLiteral("/courses/upload/confirm"));
        router.go(QStringLiteral("/courses/upload"));
    }

    FileDialogs::setInstance(nullptr);
    StandardFolders::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    QMetaObject::invokeMethod(&anchor, [&host] { delete host; }, Qt::BlockingQueuedConnection);
    hostThread.quit();
    hostThread.wait();
    return 0;
}
