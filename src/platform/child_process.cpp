/*
 * Runs a child program on QProcess and reports its end once. QProcessChild turns QProcess's
 * signals into output(), finished() and failedToStart(); the two report methods share m_ended, so
 * the first report wins and ended() follows it. Around a run come prepare() before the start,
 * afterStart() once there is a process id, and afterFinish() after the last output.
 */
#include "platform/child_process.h"

#include "platform/qprocess_child.h"

#include <QCoreApplication>
#include <QDir>

namespace bm {

namespace {

QString &guardProgramOverride()
{
    static QString path;
    return path;
}

} // namespace

void ChildProcess::setGuardProgram(const QString &path)
{
    guardProgramOverride() = path;
}

QString ChildProcess::guardProgram()
{
    if (!guardProgramOverride().isEmpty())
        return guardProgramOverride();
    // applicationDirPath() needs the application object; without one the answer is an empty path.
    if (!QCoreApplication::instance())
        return QString();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brenmoor-guard"));
}

ChildProcess *ChildProcess::create(QObject *parent)
{
    return createPlatformChildProcess(parent);
}

void ChildProcess::reportFinished(int exitCode)
{
    if (m_ended)
        return;
    // Set before the signals, so a slot that causes another report cannot produce a second end.
    m_ended = true;
    m_started = true;
    m_exitCode = exitCode;
    Q_EMIT finished(exitCode);
    Q_EMIT ended();
}

void ChildProcess::reportFailedToStart(const QString &message)
{
    if (m_ended)
        return;
    m_ended = true;
    m_startError = message;
    Q_EMIT failedToStart(message);
    Q_EMIT ended();
}

QProcessChild::QProcessChild(QObject *parent)
    : ChildProcess(parent)
{
    // Error output joins standard output, so drain() has a single channel to read.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The child meets end of file at once instead of waiting for input.
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &QProcessChild::drain);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors are left alone here; a crash, for one, also raises finished, which reports
        // it.
        if (error == QProcess::FailedToStart)
            reportFailedToStart(m_process.errorString());
    });
    connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        // Sends out the remaining bytes first, so no output follows finished().
        drain();
        afterFinish();
        reportFinished(status == QProcess::CrashExit ? crashExitCode(exitCode) : exitCode);
    });
}

void QProcessChild::shutdown()
{
    // Comes first, so that the kill below reports neither output nor an end.
    disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() != QProcess::NotRunning) {
        killTreeNow();
        // Waits at most one second, so a child that will not die cannot block the caller for good.
        m_process.waitForFinished(1000);
    }
}

void QProcessChild::start(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    // A new decoder for each start, so bytes left undecoded by an earlier run cannot leak into
    // this one.
    m_decoder.emplace(makeDecoder());
    m_process.setWorkingDirectory(workingDirectory);
    if (m_environment)
        m_process.setProcessEnvironment(*m_environment);
    prepare(m_process);
    m_process.start(program, arguments, QIODevice::ReadOnly);
    // The id is 0 when no process was started; afterStart() is then skipped.
    if (m_process.processId() > 0)
        afterStart();
}

bool QProcessChild::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

void QProcessChild::drain()
{
    const QByteArray bytes = m_process.readAllStandardOutput();
    if (bytes.isEmpty() || !m_decoder)
        return;
    const QString text = m_decoder->decode(bytes);
    if (!text.isEmpty())
        Q_EMIT output(text);
}

} // namespace bm

#include "moc_child_process.cpp"
