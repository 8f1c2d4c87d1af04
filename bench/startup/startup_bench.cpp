// Start-up time and peak memory of `brenmoor` beside a bare Qt Quick window,
// in one run. Three programs start in turn, each in fresh data and runtime
// folders:
//   signed out  `brenmoor` with no session: its first page is the sign-in page;
//   bare        a bare Qt Quick window built in the same tree;
//   signed in   `brenmoor` with a session in its preference file and its
//               tokens in the protected store, against the local stand-in
//               service (started here): its first page is the shell on
//               "/home".
// For each it measures the time from the process start to the first frame
// of its first page, and its peak resident memory (VmHWM) half a second
// later, and prints the medians with their ratios to the bare window.
//
// A busy machine slows the bare window more than the app and hides the gap,
// so the load average is printed before and after, with a warning when the
// machine was not idle.
//
//   startup_bench [rounds]   (default 7; needs a display: DISPLAY or
//                             QT_QPA_PLATFORM=offscreen)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Above this 1-minute load average the machine counts as busy.
constexpr double kBusyLoad = 1.0;

struct Sample {
    double ms = 0;
    double peakMiB = 0;
};

struct Load {
    double one = -1;
    double five = -1;
    double fifteen = -1;
};

Load loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> parts = file.readAll().split(' ');
    if (parts.size() < 3)
        return {};
    return {parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toDouble()};
}

void printLoad(const char *when, const Load &load)
{
    std::printf("load average %-7s %.2f %.2f %.2f (1, 5, 15 min; %d cores)\n", when, load.one, load.five, load.fifteen,
                QThread::idealThreadCount());
}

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

// The local stand-in service, on a free port for the whole run.
class StandIn
{
public:
    bool start()
    {
        // Its request log would mix with the figures.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(BM_STANDIN), {QStringLiteral("--port"), QStringLiteral("0")});
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains('\n') && clock.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            if (m_process.waitForReadyRead(100))
                out += m_process.readAllStandardOutput();
        }
        const QByteArray line = out.left(out.indexOf('\n')).trimmed();
        if (!line.startsWith("LISTENING 127.0.0.1:"))
            return false;
        m_base = QStringLiteral("http://") + QString::fromLatin1(line.mid(int(qstrlen("LISTENING "))));
        return true;
    }
    ~StandIn()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QString base() const { return m_base; }

    // A fresh session of the demo student: the preference file's keys, with
    // the tokens where an older version kept them.
    std::optional<QJsonObject> signIn()
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_base + QStringLiteral("/api/auth/login")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("phone"), QStringLiteral("13800138000")},
                                                          {QStringLiteral("password"), QStringLiteral("chengyu2024")}})
                                    .toJson(QJsonDocument::Compact);
        QNetworkReply *reply = network.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject data =
            QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("data")).toObject();
        reply->deleteLater();
        if (data.value(QStringLiteral("token")).toString().isEmpty())
            return std::nullopt;
        // Tokens written here as an older version kept them: the session
        // store moves them into the protected store at start (or keeps them
        // in memory for the run when there is none).
        return QJsonObject{{QStringLiteral("is_logged_in"), true},
                           {QStringLiteral("user_id"), data.value(QStringLiteral("userId"))},
                           {QStringLiteral("user_role"), data.value(QStringLiteral("role"))},
                           {QStringLiteral("user_uid"), data.value(QStringLiteral("uid"))},
                           {QStringLiteral("access_token"), data.value(QStringLiteral("token"))},
                           {QStringLiteral("refresh_token"), data.value(QStringLiteral("refreshToken"))}};
    }

private:
    QProcess m_process;
    QString m_base;
};

// The session without its tokens: what the preference file holds once the
// app has moved them into the protected store.
QJsonObject withoutTokens(QJsonObject session)
{
    session.remove(QStringLiteral("access_token"));
    session.remove(QStringLiteral("refresh_token"));
    return session;
}

std::optional<Sample> runOnce(const QString &program, const QString &apiBase, const std::optional<QJsonObject> &session,
                              const char *firstPage, bool quiet = false)
{
    QTemporaryDir root;
    const QString runtime = root.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (session) {
        const QString prefsDir = root.filePath(QStringLiteral("data/Brenmoor/Brenmoor"));
        QDir().mkpath(prefsDir);
        QFile prefs(prefsDir + QStringLiteral("/shared_preferences.json"));
        if (!prefs.open(QIODevice::WriteOnly))
            return std::nullopt;
        prefs.write(QJsonDocument(*session).toJson(QJsonDocument::Compact));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("bm.startup.debug=true"));
    env.insert(QStringLiteral("BM_API_BASE"), apiBase + QStringLiteral("/api"));
    env.insert(QStringLiteral("BM_USAGE_BASE"), apiBase);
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
    if (drawn && !log.contains(QByteArray("first page drawn: ") + firstPage)) {
        if (!quiet)
            std::fprintf(stderr, "%s: the first page is not %s\n%s\n", qPrintable(program), firstPage, log.constData());
        drawn.reset();
    }
    if (!drawn) {
        if (!quiet)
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
    const Load before = loadAverage();
    printLoad("before", before);

    StandIn standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    struct Kind {
        const char *name;
        QString program;
        bool signedIn;
        const char *firstPage;
    };
    const Kind kinds[] = {
        {"signed out", QStringLiteral(BM_BRENMOOR), false, "LoginScreen"},
        {"bare", QStringLiteral(BM_BARE_WINDOW), false, "bare"},
        {"signed in", QStringLiteral(BM_BRENMOOR), true, "HomeScreen"},
    };
    constexpr int kKinds = 3;
    // The signed-in start as users have it: the session's keys in the
    // preference file, its tokens already in the protected store. The warm-up
    // starts with the tokens in the preference file, and the app moves them
    // into the store (once in a user's life, not timed). Without a protected
    // store (no keyring) every signed-in round starts that way instead.
    std::optional<QJsonObject> storedSession;
    const auto run = [&](const Kind &kind) -> std::optional<Sample> {
        std::optional<QJsonObject> session;
        if (kind.signedIn && storedSession) {
            session = withoutTokens(*storedSession);
        } else if (kind.signedIn) {
            session = standIn.signIn();
            if (!session) {
                std::fprintf(stderr, "the stand-in service refused the demo sign-in\n");
                return std::nullopt;
            }
        }
        return runOnce(kind.program, standIn.base(), session, kind.firstPage);
    };

    QList<double> ms[kKinds];
    QList<double> mem[kKinds];
    // One warm-up of each, not counted (file cache, font cache).
    for (const Kind &kind : kinds) {
        if (!run(kind))
            return 1;
    }
    if (const std::optional<QJsonObject> session = standIn.signIn()) {
        // Moved into the store by this start (not timed); the rounds reuse them.
        if (runOnce(QStringLiteral(BM_BRENMOOR), standIn.base(), session, "HomeScreen")
            && runOnce(QStringLiteral(BM_BRENMOOR), standIn.base(), withoutTokens(*session), "HomeScreen", true)) {
            storedSession = session;
        }
    }
    const char *tokensFrom = storedSession ? "the protected store" : "the preference file (no protected store)";
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < kKinds; ++i) {
            const auto sample = run(kinds[i]);
            if (!sample)
                return 1;
            ms[i] << sample->ms;
            mem[i] << sample->peakMiB;
        }
    }
    const Load after = loadAverage();

    const double bareMs = median(ms[1]);
    const double bareMiB = median(mem[1]);
    std::printf("%-11s %14s %10s %12s %10s\n", "", "first page ms", "ratio", "peak MiB", "ratio");
    for (int i = 0; i < kKinds; ++i) {
        std::printf("%-11s %14.1f %10.2f %12.1f %10.2f\n", kinds[i].name, median(ms[i]), median(ms[i]) / bareMs,
                    median(mem[i]), median(mem[i]) / bareMiB);
    }
    std::printf("(medians of %d rounds; ratios to the bare window of the same run; signed-in tokens read from %s)\n",
                rounds, tokensFrom);
    printLoad("before", before);
    printLoad("after", after);
    if (before.one < 0 || after.one < 0) {
        std::printf("warning: the load average cannot be read: these figures may not come from an idle machine\n");
    } else if (std::max(before.one, after.one) > kBusyLoad) {
        std::printf("WARNING: the machine is busy (1-minute load above %.1f): these are not idle-machine figures;\n"
                    "         a busy machine slows the bare window more than the app and hides the gap\n",
                    kBusyLoad);
    }
    return 0;
}
