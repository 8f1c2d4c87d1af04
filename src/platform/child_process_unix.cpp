#include "platform/qprocess_child.h"

#ifdef Q_OS_UNIX

#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace bm {

namespace {

#ifdef Q_OS_LINUX
// The processes below `root`, from /proc. The program is the "subreaper"
// of everything it starts: a process whose parent ends is handed to the
// program instead of to init, so while the program runs every process it
// started, also one that left its group with setsid(), is found here.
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
// program also adopts every orphan below it, so the processes that left
// the group are found and killed too while the program runs.
class UnixChildProcess final : public QProcessChild
{
public:
    explicit UnixChildProcess(QObject *parent)
        : QProcessChild(parent)
    {
    }
    ~UnixChildProcess() override { shutdown(); }

    void terminateTree() override
    {
        if (m_process.state() == QProcess::NotRunning || m_group <= 0)
            return;
        m_terminating = true;
#ifdef Q_OS_LINUX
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
        process.setChildProcessModifier([] {
            ::setpgid(0, 0);
#ifdef Q_OS_LINUX
            ::prctl(PR_SET_CHILD_SUBREAPER, 1);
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
    }

    int crashExitCode(int signal) const override
    {
        return 128 + signal;
    }

private:
    pid_t m_group = 0;
    bool m_terminating = false;
    Timer *m_grace = nullptr;
};

} // namespace

ChildProcess *createPlatformChildProcess(QObject *parent)
{
    return new UnixChildProcess(parent);
}

} // namespace bm

#endif
