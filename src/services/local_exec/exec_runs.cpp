/*
 * Starts scripts and install steps as child processes and keeps their text, exit code and running
 * state in containers that share one string key. A script goes from runScript, which picks a
 * command by extension, through start and into runProcess, whose process output comes back through
 * append. RunningScope undoes the running state when the coroutine leaves, on whichever path.
 * Because the service can be destroyed while a coroutine is suspended, runScript holds a QPointer
 * and checks it before it records the result.
 */
#include "services/local_exec/exec_runs.h"

#include "platform/child_process.h"
#include "platform/program_search.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/python_envs.h"
#include "utils/clock.h"

#include <QFileInfo>
#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace bm {

namespace {

// The program and arguments that run a script, by its extension.
std::optional<QStringList> runCommand(const QString &ext, const QString &path, const QString &envRoot)
{
    // An empty interpreter path means that no environment applies, and the general command is
    // used: on Windows "a.py" then gives "py", "-3" and the path, with an environment just its
    // interpreter and the path.
    if (ext == QLatin1String(".py")) {
        const QString python = pythonenv::interpreterForScript(envRoot, QFileInfo(path).absolutePath());
        return (python.isEmpty() ? pythonCommand() : QStringList{python}) << path;
    }
    if (ext == QLatin1String(".js"))
        return QStringList{QStringLiteral("node"), path};
    // Batch files need cmd as their interpreter. runScript recognises this case by the first
    // element being "cmd" and checks the path before starting it.
    if (ext == QLatin1String(".bat") || ext == QLatin1String(".cmd"))
        return QStringList{QStringLiteral("cmd"), QStringLiteral("/c"), path};
    // -File has to stand last, because powershell takes what follows it as the script and the
    // script's arguments.
    if (ext == QLatin1String(".ps1"))
        return QStringList{QStringLiteral("powershell"), QStringLiteral("-NoProfile"), QStringLiteral("-File"), path};
    return std::nullopt;
}

// cmd.exe parses its own command line: in a script's path these characters
// would end the command, start another or expand a variable, so such a
// script is not handed to it.
bool unsafeForCommandLine(const QString &path)
{
    // The whole path is tested, not just the file name: a script in a folder called "R&D" is
    // refused because of the "&".
    static const QString special = QStringLiteral("&|<>^%!()\"");
    return std::any_of(path.begin(), path.end(), [](QChar c) { return special.contains(c); });
}

} // namespace

// The first element is the program that runProcess looks up; the rest are arguments that go before
// the script's path.
QStringList pythonCommand()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("py"), QStringLiteral("-3")};
#else
    return {QStringLiteral("python3")};
#endif
}

ExecRuns::RunningScope::RunningScope(ExecRuns *runs, QString key)
    : m_runs(runs)
    , m_key(std::move(key))
{
}

ExecRuns::RunningScope::~RunningScope()
{
    // The pointer is null when the service was destroyed during the run; its maps went with it.
    if (!m_runs)
        return;
    // Output and exit code stay for display. Without a buffer, append() continues from the stored
    // output instead.
    m_runs->m_running.remove(m_key);
    m_runs->m_buffers.remove(m_key);
    // runScript stores the exit code without a signal of its own, so this one also announces that
    // code.
    Q_EMIT m_runs->changed();
}

const QStringList &ExecRuns::runnableExtensions()
{
    // Keep this list in step with runCommand: an extension without a branch there would count as
    // runnable and then end in the unsupported message.
    static const QStringList list{QStringLiteral(".py"), QStringLiteral(".js"), QStringLiteral(".bat"),
                                  QStringLiteral(".cmd"), QStringLiteral(".ps1")};
    return list;
}

bool ExecRuns::isRunnablePath(const QString &path)
{
    return runnableExtensions().contains(localpath::extensionOf(path));
}

void ExecRuns::start(const QString &key)
{
    m_running.insert(key);
    m_lastOutputKey = key;
    // A key that ran before keeps its old place in the output order; just its text is emptied.
    setOutput(key, QString());
    m_exitCodes.insert(key, std::nullopt);
    m_buffers.insert(key, QString());
    Q_EMIT changed();
}

void ExecRuns::setOutput(const QString &key, const QString &text)
{
    // The order list and the map hold the same keys, so a key is appended only when the map does
    // not have it yet.
    if (!m_outputs.contains(key))
        m_outputOrder.append(key);
    m_outputs.insert(key, text);
}

void ExecRuns::append(const QString &key, const QString &chunk)
{
    // After the run has ended (a notice about it, a late chunk) the text
    // goes after the output it left.
    const auto buffer = m_buffers.find(key);
    // A running key builds on its buffer, which clear() leaves alone, so the next chunk stores the
    // buffered text again.
    QString text = (buffer != m_buffers.end() ? *buffer : m_outputs.value(key)) + chunk;
    // The oldest text goes first: 19,990 characters held plus a chunk of 30 make 20,020, so the
    // first 20 are dropped.
    if (text.size() > kMaxOutputChars)
        text = text.right(kMaxOutputChars);
    if (buffer != m_buffers.end())
        *buffer = text;
    setOutput(key, text);
    Q_EMIT changed();
}

void ExecRuns::setExitCode(const QString &key, std::optional<int> code)
{
    m_exitCodes.insert(key, code);
}

void ExecRuns::clear(std::optional<QString> key)
{
    if (key) {
        m_outputs.remove(*key);
        m_outputOrder.removeAll(*key);
        m_exitCodes.remove(*key);
        // The last key is forgotten only if it is the one cleared; clearing another key leaves it
        // pointing at its output.
        if (m_lastOutputKey == key)
            m_lastOutputKey.reset();
    } else {
        m_outputs.clear();
        m_outputOrder.clear();
        m_exitCodes.clear();
        m_lastOutputKey.reset();
    }
    Q_EMIT changed();
}

QString ExecRuns::startFailure(const QString &program, const ProcessEnd &end)
{
    if (end.notFound)
        return QStringLiteral("未找到 ") + program;
    return QStringLiteral("无法启动 ") + program + QStringLiteral("：") + end.error;
}

QCoro::Task<ExecRuns::ProcessEnd> ExecRuns::runProcess(QString key, QStringList command, QString workingDirectory,
                                                       qint64 limitMs, QString limitNotice)
{
    // The program and the search path it gets: never a folder of the
    // workspace, nor the folder it runs in.
    const QStringList excluded = QStringList{workingDirectory} + m_workspaceFolders;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList folders = programsearch::searchFolders(environment.value(QStringLiteral("PATH")), excluded);
    // takeFirst() also removes the program from the list, so that only its arguments are left for
    // start() below.
    const QString program = programsearch::find(command.takeFirst(), folders, excluded);
    // notFound makes startFailure() choose the "not found" text; no process exists yet, so there
    // is nothing to release.
    if (program.isEmpty())
        co_return ProcessEnd{false, 0, QString(), true};
    environment.insert(QStringLiteral("PATH"), programsearch::joined(folders));

    // The process belongs to this coroutine, not to the service, so that the
    // coroutine always sees its end.
    ChildProcess *process = ChildProcess::create(nullptr);
    process->setEnvironment(environment);
    Timer *limit = Clock::instance().createTimer(process);
    limit->setSingleShot(true);
    // With the service as context object, Qt drops this connection when the service is destroyed,
    // so the captured this is not used afterwards.
    connect(process, &ChildProcess::output, this, [this, key](const QString &text) { append(key, text); });
    // The limit holds even when the service is gone.
    connect(limit, &Timer::timeout, process, [owner = QPointer<ExecRuns>(this), process, key, limitNotice] {
        process->terminateTree();
        if (owner)
            owner->append(key, limitNotice);
    });
    process->start(program, command, workingDirectory);
    limit->start(limitMs);
    // A process that has already ended, for example because it failed to start, will not signal
    // again; awaiting it would suspend this coroutine for good.
    if (!process->hasEnded())
        co_await qCoro(process, &ChildProcess::ended);
    // Stopped before control returns to the event loop, so the limit notice is not added to a run
    // that has ended.
    limit->stop();
    ProcessEnd end{process->started(), process->exitCode(), process->startError()};
    process->disconnect(this);
    process->deleteLater();
    co_return end;
}

QCoro::Task<void> ExecRuns::runScript(LocalCodeFile file)
{
    auto alive = QPointer<ExecRuns>(this);
    const QString key = file.path;
    // A second request for a running script is dropped, which keeps the first run's output and
    // buffer intact.
    if (m_running.contains(key))
        co_return;
    const std::optional<QStringList> command = runCommand(file.ext, file.path, m_pythonEnvRoot);
    if (!command) {
        // No run begins here, so neither start() nor a scope is used and the last output key stays
        // as it was.
        setOutput(key, QStringLiteral("不支持的文件类型：") + file.ext);
        m_exitCodes.insert(key, std::nullopt);
        Q_EMIT changed();
        co_return;
    }
    // start() comes before the scope, whose destructor takes back the running mark and the buffer
    // at each exit below.
    start(key);
    RunningScope scope(this, key);
    // Other interpreters get the path as a separate argument, so a Python script in "R&D" still
    // runs.
    if (command->first() == QLatin1String("cmd") && unsafeForCommandLine(file.path)) {
        append(key, QStringLiteral("无法启动 cmd：文件路径含有命令行特殊字符"));
        co_return;
    }
    const QString folder = QFileInfo(file.path).absolutePath();
    const ProcessEnd end =
        co_await runProcess(key, *command, folder, kRunLimitMs, QStringLiteral("\n[超过 120 秒，已终止进程]"));
    if (!alive)
        co_return;
    // When nothing started, the exit code keeps the empty value that start() gave it and the
    // reason goes into the output.
    if (end.started)
        m_exitCodes.insert(key, end.exitCode);
    else
        append(key, startFailure(command->first(), end));
}

} // namespace bm

#include "moc_exec_runs.cpp"
