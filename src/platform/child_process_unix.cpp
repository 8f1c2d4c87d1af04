#include "platform/qprocess_child.h"

#ifdef Q_OS_UNIX

#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace bm {

namespace {

#ifdef Q_OS_LINUX
// The processes below `root`, from /proc. The guard (or, without it, the
// program) is the "subreaper" of everything below it: a process whose
// parent ends is handed to it instead of to init, so while it runs every
// process the program started, also one that left its group with setsid(),
// is found here.
QList<pid_t> descendantsOf(pid_t root)
{
    QMultiHash<pid_t, pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …"; the name may hold anything.
        const QByteArray line = stat.read(1024);
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z")
            children.insert(pid_t(fields[1].toInt()), pid);
    }
    QList<pid_t> found;
    QList<pid_t> next{root};
    while (!next.isEmpty() && found.size() < 100000) {
        const pid_t parent = next.takeLast();
        for (auto it = children.constFind(parent); it != children.cend() && it.key() == parent; ++it) {
            found.append(it.value());
            next.append(it.value());
        }
    }
    return found;
}

// Kills every process below `root` that is not in `group` (they left it,
// so ending the group would not end them). Their children are handed to
// `root` and found in the next round.
void killEscaped(pid_t root, pid_t group)
{
    for (int round = 0; round < 64; ++round) {
        bool killed = false;
        for (const pid_t pid : descendantsOf(root)) {
            if (::getpgid(pid) != group) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
        if (!killed)
            return;
    }
}

#endif

// Each program leads a process group of its own; ending the group ends the
// children it started too, even those that outlive it. On Linux the
// program runs under the guard (runner/process_guard.cpp), which leads the
// group and ends everything the program started when the program ends, when
// it is asked to end, or when the app dies, and then ends as the program
// did: where the system allows, each run is a PID namespace of its own,
// which nothing in it can leave and which the kernel ends whole; otherwise
// the guard adopts every orphan below it. A request to end goes to the
// guard's group, and the guard passes it on with its grace; what is still
// there after the grace is killed from here. Without the guard the program
// itself adopts the orphans, which then outlive it only when it ends first,
// and the processes that left its group are killed from here when the tree
// is ended.
class UnixChildProcess final : public QProcessChild
{
public:
    explicit UnixChildProcess(QObject *parent)
        : QProcessChild(parent)
    {
    }
    ~UnixChildProcess() override
    {
        shutdown();
        closeStatus();
    }

    void start(const QString &program, const QStringList &arguments, const QString &workingDirectory) override
    {
        closeStatus();
#ifdef Q_OS_LINUX
        // The guard writes the error number through the status pipe when
        // the program cannot be started.
        int status[2] = {-1, -1};
        const QString guard = ChildProcess::usableGuard();
        if (!guard.isEmpty() && ::pipe2(status, O_CLOEXEC | O_NONBLOCK) == 0) {
            m_statusRead = status[0];
            m_statusWrite = status[1];
            QStringList command{QStringLiteral("--status-fd=") + QString::number(status[1]),
                                QStringLiteral("--grace-ms=") + QString::number(kGraceMs), QStringLiteral("--"),
                                program};
            command += arguments;
            m_guarded = true;
            QProcessChild::start(guard, command, workingDirectory);
            ::close(m_statusWrite);
            m_statusWrite = -1;
            return;
        }
#endif
        m_guarded = false;
        QProcessChild::start(program, arguments, workingDirectory);
    }

    void terminateTree() override
    {
        if (m_process.state() == QProcess::NotRunning || m_group <= 0)
            return;
        m_terminating = true;
#ifdef Q_OS_LINUX
        // The guard gives what left the group its grace too.
        if (!m_guarded)
            killEscaped(m_group, m_group);
#endif
        ::kill(-m_group, SIGTERM);
        if (!m_grace) {
            m_grace = Clock::instance().createTimer(this);
            m_grace->setSingleShot(true);
            connect(m_grace, &Timer::timeout, this, [this] {
                if (m_process.state() != QProcess::NotRunning)
                    killTreeNow();
            });
        }
        m_grace->start(kGraceMs);
    }

protected:
    QStringDecoder makeDecoder() const override
    {
        return QStringDecoder(QStringDecoder::Utf8);
    }

    void prepare(QProcess &process) override
    {
        // Runs in the forked child before the program starts (only system
        // calls: the child may share the parent's memory until then).
        const int statusFd = m_statusWrite;
        const pid_t app = ::getpid();
        process.setChildProcessModifier([statusFd, app] {
            ::setpgid(0, 0);
#ifdef Q_OS_LINUX
            ::prctl(PR_SET_CHILD_SUBREAPER, 1);
            if (statusFd >= 0) {
                // The guard keeps the status pipe, and ends its tree when
                // the app dies, also if that happens before it starts.
                ::fcntl(statusFd, F_SETFD, 0);
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                if (::getppid() != app)
                    ::_exit(127);
            }
#else
            Q_UNUSED(statusFd);
            Q_UNUSED(app);
#endif
        });
    }

    void afterStart() override
    {
        // Both sides set the group, so it exists whichever runs first.
        m_group = pid_t(m_process.processId());
        ::setpgid(m_group, m_group);
    }

    void killTreeNow() override
    {
        if (m_group <= 0)
            return;
#ifdef Q_OS_LINUX
        if (m_process.state() != QProcess::NotRunning)
            killEscaped(m_group, m_group);
#endif
        ::kill(-m_group, SIGKILL);
    }

    void afterFinish() override
    {
        // Children that ignored the request to end go with their group now,
        // while the group's id cannot have been reused.
        if (m_terminating)
            killTreeNow();
        if (m_grace)
            m_grace->stop();
        m_group = 0;
        const int startError = readStartError();
        if (startError > 0)
            reportFailedToStart(QStringLiteral("execv: ") + qt_error_string(startError));
    }

    int crashExitCode(int signal) const override
    {
        return 128 + signal;
    }

private:
    // The error number the guard reported for a program it could not
    // start, or 0.
    int readStartError()
    {
        if (m_statusRead < 0)
            return 0;
        char text[16] = {};
        const ssize_t n = ::read(m_statusRead, text, sizeof text - 1);
        closeStatus();
        if (n <= 0)
            return 0;
        bool number = false;
        const int error = QByteArray(text, n).trimmed().toInt(&number);
        return number ? error : 0;
    }

    void closeStatus()
    {
        if (m_statusRead >= 0)
            ::close(m_statusRead);
        m_statusRead = -1;
    }

    int m_statusRead = -1;
    int m_statusWrite = -1;
    pid_t m_group = 0;
    bool m_guarded = false;
    bool m_terminating = false;
    Timer *m_grace = nullptr;
};

} // namespace

#ifdef Q_OS_LINUX
QString ChildProcess::usableGuard()
{
    const QString path = ChildProcess::guardProgram();
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    static std::optional<QString> warned;
    if (warned != path) {
        warned = path;
        qWarning("Process guard \"%s\" not found: processes that a program starts in a new session may outlive it",
                 qUtf8Printable(path));
    }
    return QString();
}
#endif

ChildProcess *createPlatformChildProcess(QObject *parent)
{
    return new UnixChildProcess(parent);
}

} // namespace bm

#endif
