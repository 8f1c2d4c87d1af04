#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

#include <optional>

namespace bm {

// A program started for the user: directly (never through a command shell),
// in its own process group so that it can be ended together with every
// process it started, with standard input reading nothing and standard output
// and error merged into one stream of decoded text.
class ChildProcess : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChildProcess() override = default;

    // Starts `program` (an absolute path: programsearch::find) with
    // `arguments` in `workingDirectory`, with the environment given to
    // setEnvironment() or else the app's own. The end is reported by exactly
    // one of finished() and failedToStart().
    virtual void start(const QString &program, const QStringList &arguments, const QString &workingDirectory) = 0;
    // The environment of the next start.
    void setEnvironment(const QProcessEnvironment &environment) { m_environment = environment; }
    // Asks the process and all of its children to end, and makes sure they
    // do: what is still there after a short grace period is killed.
    virtual void terminateTree() = 0;
    virtual bool isRunning() const = 0;

    // Whether finished() or failedToStart() was reported, and what it said.
    bool hasEnded() const { return m_ended; }
    bool started() const { return m_started; }
    int exitCode() const { return m_exitCode; }
    QString startError() const { return m_startError; }

    // A new process object of this platform.
    static ChildProcess *create(QObject *parent = nullptr);

    // How long terminateTree() lets the processes end on their own.
    static constexpr qint64 kGraceMs = 2000;

    // On Linux each program starts under a small guard program that ends
    // whatever the program leaves running when it ends (brenmoor-guard,
    // beside the app's executable). Another path for it (tests point at the
    // build's copy); an empty one means the one beside the executable.
    static void setGuardProgram(const QString &path);
    static QString guardProgram();
#ifdef Q_OS_LINUX
    // The guard, as an absolute path, or "" (with a warning, once for each
    // path) when it is not there to run: programs then run unguarded.
    static QString usableGuard();
#endif

Q_SIGNALS:
    // A piece of output, decoded (UTF-8 on Linux, the system code page on
    // Windows); a character split across reads is kept whole.
    void output(const QString &text);
    // The process ended with `exitCode` (for one ended by a signal on Linux,
    // 128 plus the signal's number, as a shell reports it).
    void finished(int exitCode);
    // The program could not be started; `message` is the system's reason.
    void failedToStart(const QString &message);
    // Follows either of the two above.
    void ended();

protected:
    // Report the end once; later reports are ignored.
    void reportFinished(int exitCode);
    void reportFailedToStart(const QString &message);

    std::optional<QProcessEnvironment> m_environment;

private:
    bool m_ended = false;
    bool m_started = false;
    int m_exitCode = 0;
    QString m_startError;
};

} // namespace bm
