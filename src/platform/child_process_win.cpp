#include "platform/qprocess_child.h"

#ifdef Q_OS_WIN

#include <qt_windows.h>

namespace bm {

namespace {

// Each program runs in a job object of its own; ending the job ends every
// process that the program started. Output is in the system code page.
class WinChildProcess final : public QProcessChild
{
public:
    explicit WinChildProcess(QObject *parent)
        : QProcessChild(parent)
    {
        m_job = CreateJobObjectW(nullptr, nullptr);
        if (m_job) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
        }
    }

    ~WinChildProcess() override
    {
        shutdown();
        if (m_job)
            CloseHandle(m_job);
    }

    void terminateTree() override
    {
        if (m_process.state() != QProcess::NotRunning)
            killTreeNow();
    }

protected:
    QStringDecoder makeDecoder() const override { return QStringDecoder(QStringDecoder::System); }

    void prepare(QProcess &process) override
    {
        // The program's own children join the job when it is assigned right
        // after the start; a child started in that instant could escape it.
        process.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW; });
    }

    void afterStart() override
    {
        if (!m_job)
            return;
        HANDLE handle = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(m_process.processId()));
        if (handle) {
            AssignProcessToJobObject(m_job, handle);
            CloseHandle(handle);
        }
    }

    void killTreeNow() override
    {
        if (m_job)
            TerminateJobObject(m_job, 1);
        else
            m_process.kill();
    }

private:
    HANDLE m_job = nullptr;
};

} // namespace

ChildProcess *createPlatformChildProcess(QObject *parent)
{
    return new WinChildProcess(parent);
}

} // namespace bm

#endif
