// Starts `brenmoor` (signed out: its first page is the sign-in page) and a
// bare Qt Quick window alternately, each in fresh data and runtime folders,
// and measures the time from the process start to the first frame of its
// first page, and its peak resident memory (VmHWM) half a second later.
// Prints the medians side by side and their ratio.
//
//   startup_bench [rounds]   (default 7; needs a display: DISPLAY or
//                             QT_QPA_PLATFORM=offscreen)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

struct Sample
{
    double ms = 0;
    double peakMiB = 0;
};

double peakMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

std::optional<Sample> runOnce(const QString &program)
{
    QTemporaryDir root;
    const QString runtime = root.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("bm.startup.debug=true"));
    env.remove(QStringLiteral("BM_START"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The first-frame line comes on stderr: wait for that channel.
    process.setReadChannel(QProcess::StandardError);
    QByteArray log;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return std::nullopt;
    std::optional<double> drawn;
    while (!drawn && clock.elapsed() < 60000 && process.state() == QProcess::Running) {
        if (process.waitForReadyRead(50))
            log += process.readAllStandardError();
        if (log.contains("first page drawn"))
            drawn = double(clock.nsecsElapsed()) / 1e6;
    }
    if (!drawn) {
        std::fprintf(stderr, "%s: no first page\n%s\n", qPrintable(program), log.constData());
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    QThread::msleep(500);
    const double peak = peakMiB(process.processId());
    process.kill();
    process.waitForFinished();
    return Sample{*drawn, peak};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QString programs[] = {QStringLiteral(BM_BRENMOOR), QStringLiteral(BM_BARE_WINDOW)};
    QList<double> ms[2];
    QList<double> mem[2];
    // One warm-up of each, not counted (file cache, font cache).
    for (const QString &p : programs)
        runOnce(p);
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < 2; ++i) {
            const auto sample = runOnce(programs[i]);
            if (!sample)
                return 1;
            ms[i] << sample->ms;
            mem[i] << sample->peakMiB;
        }
    }
    std::printf("%-10s %14s %14s\n", "", "first page ms", "peak MiB");
    std::printf("%-10s %14.1f %14.1f\n", "brenmoor", median(ms[0]), median(mem[0]));
    std::printf("%-10s %14.1f %14.1f\n", "bare", median(ms[1]), median(mem[1]));
    std::printf("ratio      %14.2f %14.2f   (medians of %d rounds)\n", median(ms[0]) / median(ms[1]),
                median(mem[0]) / median(mem[1]), rounds);
    return 0;
}
