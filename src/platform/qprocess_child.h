#pragma once

#include "platform/child_process.h"

#include <QProcess>
#include <QStringDecoder>

#include <optional>

namespace bm {

// The QProcess-based part that the Linux and Windows child processes share:
// merged channels, decoding, and the single end report.
class QProcessChild : public ChildProcess
{
    Q_OBJECT
public:
    explicit QProcessChild(QObject *parent);

    void start(const QString &program, const QStringList &arguments, const QString &workingDirectory) override;
    bool isRunning() const override;

protected:
    virtual QStringDecoder makeDecoder() const = 0;
    // Sets up the process group (or job) before the start.
    virtual void prepare(QProcess &process) = 0;
    // Called once the process exists (its id is known).
    virtual void afterStart() { }
    // Ends the whole tree at once, without a grace period.
    virtual void killTreeNow() = 0;
    // Called when the main process has ended, before it is reported.
    virtual void afterFinish() { }
    virtual int crashExitCode(int qtExitCode) const { return qtExitCode; }
    // Ends a process that is still running without reporting it; called by
    // the destructor of each platform class (while its overrides still exist).
    void shutdown();

    QProcess m_process;

private:
    void drain();

    std::optional<QStringDecoder> m_decoder;
};

ChildProcess *createPlatformChildProcess(QObject *parent);

} // namespace bm
