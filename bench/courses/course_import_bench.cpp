// The import road under load: a 10 MiB document uploaded to a local host,
// and the picture road for a 6000 × 4000 photo (picked, decoded and scaled,
// read and uploaded). The host runs in a process of its own (this program
// started again with --host), so the UI thread carries only the app's work
// and the memory figures are the app's alone. For each road prints the wall
// time, the peak memory the road added over the resident size at its start
// (the peak is reset before each road, so the test photo made beforehand
// does not hide it), the longest stall of the UI thread (a 4-ms tick that
// arrives late) with when it happened and the status line at that moment,
// and the longest gap between progress reports during the upload, with the
// load average beside them.
//
//   course_import_bench [document|picture ...]   (needs no display:
//   QT_QPA_PLATFORM=offscreen)
#include "frame_bench.h"
#include "platform/file_dialogs.h"
#include "platform/standard_folders.h"
#include "providers/app_providers.h"
#include "screens/course/course_file_upload_screen_state.h"
#include "shell/routes.h"
#include "support/client_env.h"
#include "support/fake_server.h"
#include "support/wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace bm;

namespace {

// A /proc/self/status value in KiB (0 when it cannot be read).
long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Sets the peak resident size back to the present one (Linux: "5" into
// clear_refs), so that the next peak belongs to what runs after.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

struct Measure {
    double wallMs = 0;
    long startKiB = 0;
    long peakAddedKiB = 0;
    bool peakReset = false;
    double longestStallMs = 0;
    double longestStallAtMs = 0;
    QString statusAtLongestStall;
    double longestProgressGapMs = 0;
    int progressReports = 0;
};

// Runs one road until the page hands over (or fails), measuring as it goes.
template<class Start>
Measure run(CourseFileUploadScreenState &state, Start start)
{
    Measure m;
    m.peakReset = resetPeak();
    m.startKiB = statusKiB("VmRSS:");
    const long before = m.peakReset ? m.startKiB : statusKiB("VmHWM:");
    QElapsedTimer clock;
    clock.start();
    double lastTick = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (now - lastTick - 4.0 > m.longestStallMs) {
            m.longestStallMs = now - lastTick - 4.0;
            m.longestStallAtMs = now;
            m.statusAtLongestStall = state.statusText();
        }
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
    m.peakAddedKiB = statusKiB("VmHWM:") - before;
    return m;
}

void print(const char *road, const Measure &m, bool handedOver)
{
    std::printf("%s: %s in %.0f ms\n", road, handedOver ? "handed over" : "FAILED", m.wallMs);
    std::printf("  memory: resident %.1f MiB at the start, peak %s%.1f MiB above it during the road\n",
                double(m.startKiB) / 1024.0, m.peakReset ? "" : "(peak not reset: lower bound) ",
                double(m.peakAddedKiB) / 1024.0);
    std::printf("  longest UI stall %.1f ms, ending at %.0f ms (status then: \"%s\")\n", m.longestStallMs,
                m.longestStallAtMs, qPrintable(m.statusAtLongestStall));
    std::printf("  %d progress reports, longest gap between two %.1f ms\n", m.progressReports, m.longestProgressGapMs);
}

// The host process: a fake server answering the upload and the text
// recognition; prints its base URL on one line, then serves until killed.
int runHost(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bm::test::FakeServer host;
    if (!host.listen())
        return 1;
    auto nextId = std::make_shared<qint64>(1);
    host.on("POST", QStringLiteral("/api/course-files/upload"),
            [nextId](const bm::test::FakeRequest &request, bm::test::FakeResponder r) {
                const auto part = request.formPart(QStringLiteral("file"));
                r.sendEnvelope(QJsonObject{{"fileId", (*nextId)++},
                                           {"fileName", part ? part->fileName : QString()},
                                           {"fileType", "OTHER"}});
            });
    host.onPrefix("POST", QStringLiteral("/api/course-files/ocr/"),
                  [](const bm::test::FakeRequest &, bm::test::FakeResponder r) {
                      r.sendEnvelope(QJsonObject{{"ocrId", 1}, {"rawText", "课表"}});
                  });
    std::printf("%s\n", qPrintable(host.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--host") == 0)
        return runHost(argc, argv);
    QGuiApplication app(argc, argv);
    std::printf("load average: %s\n", loadAverage().constData());
    std::printf("resident at start, before the inputs are made: %.1f MiB\n", double(statusKiB("VmRSS:")) / 1024.0);

    // The host, in its own process.
    QProcess hostProcess;
    hostProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hostProcess.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
    if (!hostProcess.waitForStarted() || !hostProcess.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the host did not start\n");
        return 1;
    }
    const QString hostBase = QString::fromUtf8(hostProcess.readLine().trimmed());

    bm::test::ClientEnv env;
    bm::bench::signInStudent(env, hostBase + QStringLiteral("/api"), hostBase);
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

    // The roads in the order given ("document", "picture"); both, document
    // first, by default. Whichever runs first pays the process's first-use
    // costs (the MIME database, the image plugins).
    QStringList roads = app.arguments().mid(1);
    if (roads.isEmpty())
        roads = {QStringLiteral("document"), QStringLiteral("picture")};
    for (const QString &road : std::as_const(roads)) {
        CourseFileUploadScreenState state;
        const bool picture = road == QStringLiteral("picture");
        dialogs.answers = {picture ? photo : document};
        const Measure m = run(state, [&] { return picture ? state.pickImageAndUpload() : state.pickAndUpload(); });
        print(picture ? "picture 6000x4000" : "document 10 MiB", m,
              router.location() == QStringLiteral("/courses/upload/confirm"));
        router.go(QStringLiteral("/courses/upload"));
    }

    FileDialogs::setInstance(nullptr);
    StandardFolders::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    std::printf("memory goal: at most two copies of the file, i.e. a peak below about 20 MiB above the start "
                "for the 10 MiB document\n");
    hostProcess.kill();
    hostProcess.waitForFinished();
    return 0;
}
