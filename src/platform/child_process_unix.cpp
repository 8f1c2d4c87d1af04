#include "platform/qprocess_child.h"

#ifdef Q_OS_UNIX

#include "utils/clock.h"

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace bm {

namespace {

// Each program leads a process group of its own; ending the group ends the
// children it started too, even those that outlive it.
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
    QStringDecoder makeDecoder() const override { return QStringDecoder(QStringDecoder::Utf8); }

    void prepare(QProcess &process) override
    {
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
    }

    void afterStart() override
    {
        // Both sides set the group, so it exists whichever runs first.
        m_group = pid_t(m_process.processId());
        ::setpgid(m_group, m_group);
    }

    void killTreeNow() override
    {
        if (m_group > 0)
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

    int crashExitCode(int signal) const override { return 128 + signal; }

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
