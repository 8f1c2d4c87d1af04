/*
 * Runs scripts and dependency installs as child processes and keeps their output, exit codes and
 * running state in maps, under a script's path or a prefixed folder path as key. run and the two
 * install methods await init and do nothing without consent. A job then goes through startOutput,
 * which opens its state, runProcess, which feeds appendOutput under a time limit, and
 * RunningScope, which closes the state again. Automatic installs also compare a stored signature
 * of the manifests and restrict or hold back commands, while manual installs run them as planned.
 * The service can be destroyed during a co_await, so coroutines check a QPointer before using
 * members again.
 */
#include "services/local_exec/local_exec.h"

#include "platform/child_process.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/requirement_lines.h"
#include "utils/clock.h"
#include "utils/json_reader.h"
#include "utils/preference_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <qcoro/qcorosignal.h>

namespace bm {

namespace {

// A requirements file longer than this is not read for an automatic install.
constexpr qint64 kMaxRequirementsBytes = 1024 * 1024;

// "py -3" on Windows; python3 elsewhere.
QStringList python()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("py"), QStringLiteral("-3")};
#else
    return {QStringLiteral("python3")};
#endif
}

// The program and arguments that run a script, by its extension.
std::optional<QStringList> runCommand(const QString &ext, const QString &path)
{
    // The match is exact, so `ext` must come with its dot and in lower case; other values give
    // none. The extensions here must stay in step with runnableExtensions, or a file offered as
    // runnable ends with the unsupported-type message.
    if (ext == QLatin1String(".py"))
        return python() << path;
    if (ext == QLatin1String(".js"))
        return QStringList{QStringLiteral("node"), path};
    if (ext == QLatin1String(".bat") || ext == QLatin1String(".cmd"))
        return QStringList{QStringLiteral("cmd"), QStringLiteral("/c"), path};
    if (ext == QLatin1String(".ps1"))
        return QStringList{QStringLiteral("powershell"), QStringLiteral("-NoProfile"), QStringLiteral("-File"), path};
    return std::nullopt;
}

// cmd.exe parses its own command line: in a script's path these characters
// would end the command, start another or expand a variable, so such a
// script is not handed to it.
bool unsafeForCommandLine(const QString &path)
{
    // The whole path is tested, not just the file name, so a script in a folder called "R&D" is
    // refused as well. Only commands that start with cmd get this test, in run.
    static const QString special = QStringLiteral("&|<>^%!()\"");
    return std::any_of(path.begin(), path.end(), [](QChar c) { return special.contains(c); });
}

// The same install with package lifecycle scripts off: an automatic install
// runs no code that came with the packages.
LocalDependencyInstall withoutPackageScripts(LocalDependencyInstall plan)
{
    // For pip the option goes in just before "-r", so that "-r" and the file name after it stay
    // together: "install --disable-pip-version-check -r requirements.txt" gets
    // "--only-binary=:all:" ahead of "-r". A plan for anything but npm must therefore contain
    // "-r".
    if (plan.command.first() == QLatin1String("npm"))
        plan.command.append(QStringLiteral("--ignore-scripts"));
    else
        plan.command.insert(plan.command.indexOf(QStringLiteral("-r")), QStringLiteral("--only-binary=:all:"));
    return plan;
}

// Why a requirements file is left to the manual install, or none when an
// automatic install may run it: every line must name a package of the index.
std::optional<QString> needsManualInstall(const LocalDependencyInstall &plan)
{
    // Other manifests are not read here: a package.json plan goes ahead and is limited by
    // --ignore-scripts alone.
    if (localpath::lastPart(plan.manifestPath) != QLatin1String("requirements.txt"))
        return std::nullopt;
    // Asking for one byte past the limit tells a full-size file from a longer one: a file of
    // 1048576 bytes passes, while a longer one yields 1048577 bytes and is left to the manual
    // install.
    const localfile::ReadResult read = localfile::readRegular(plan.manifestPath, kMaxRequirementsBytes, true);
    if (read.status != localfile::ReadResult::Ok || read.bytes.size() > kMaxRequirementsBytes)
        return QStringLiteral("[requirements.txt 未自动安装：文件无法读取或超过 1 MB，请检查后手动安装]\n");
    const QStringList lines = requirements::linesNeedingReview(QString::fromUtf8(read.bytes));
    if (lines.isEmpty())
        return std::nullopt;
    QString text = QStringLiteral("[requirements.txt 未自动安装：以下行不是软件包索引中的包名（选项、本地路径或网址），"
                                  "请检查后手动安装]\n");
    for (const QString &line : lines)
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    return text;
}

} // namespace

// Takes a key out of `running` when a run or install ends, also when it
// ends by an error.
class LocalExec::RunningScope
{
public:
    // Create it right after startOutput, with the same key, so that each way out of the coroutine,
    // early returns included, releases the key.
    RunningScope(LocalExec *owner, QString key)
        : m_owner(owner)
        , m_key(std::move(key))
    {
    }
    ~RunningScope()
    {
        // The coroutine may outlive the service; then there is no state left to tidy.
        if (!m_owner)
            return;
        // Output and exit code stay, so that they can still be shown after the end. The signal
        // comes last, when listeners already see the key as no longer running.
        m_owner->m_running.remove(m_key);
        m_owner->m_buffers.remove(m_key);
        Q_EMIT m_owner->changed();
    }

private:
    QPointer<LocalExec> m_owner;
    QString m_key;
};

const QStringList &LocalExec::runnableExtensions()
{
    static const QStringList list{QStringLiteral(".py"), QStringLiteral(".js"), QStringLiteral(".bat"),
                                  QStringLiteral(".cmd"), QStringLiteral(".ps1")};
    return list;
}

bool LocalExec::isRunnablePath(const QString &path)
{
    return runnableExtensions().contains(localpath::extensionOf(path));
}

// ---- output ----

void LocalExec::startOutput(const QString &key)
{
    // A repeated job starts from nothing: old text is dropped, and the exit code is set to none,
    // which stands for "not known" until the process has ended.
    m_running.insert(key);
    m_lastOutputKey = key;
    m_outputs.insert(key, QString());
    m_exitCodes.insert(key, std::nullopt);
    m_buffers.insert(key, QString());
    Q_EMIT changed();
}

// Adds to the job's buffer and publishes the result. Past kMaxOutputChars the oldest text is
// dropped, so the end of a long run survives: with a limit of 10, 8 characters kept and 5 new
// ones, the first 3 go.
void LocalExec::appendOutput(const QString &key, const QString &chunk)
{
    QString &buffer = m_buffers[key];
    buffer += chunk;
    if (buffer.size() > kMaxOutputChars)
        buffer = buffer.right(kMaxOutputChars);
    m_outputs.insert(key, buffer);
    Q_EMIT changed();
}

// Forgets one job's result, or the results of all jobs when no key is given. It does not stop a
// process or take its key out of m_running.
void LocalExec::clearOutput(std::optional<QString> key)
{
    if (key) {
        m_outputs.remove(*key);
        m_exitCodes.remove(*key);
        // The last-output key is reset only if it names the cleared job; otherwise it would point
        // to an entry that is gone.
        if (m_lastOutputKey == key)
            m_lastOutputKey.reset();
    } else {
        m_outputs.clear();
        m_exitCodes.clear();
        m_lastOutputKey.reset();
    }
    Q_EMIT changed();
}

// Starts the command, waits for its end and returns what is known of it; a program that could not
// be started is reported by `started` and the error text, not by an exception. The first element
// of `command` is the program and must exist. Arguments are taken by value because the coroutine
// needs them after its caller's expression has ended.
QCoro::Task<LocalExec::ProcessEnd> LocalExec::runProcess(QString key, QStringList command, QString workingDirectory,
                                                          qint64 limitMs, QString limitNotice)
{
    // The process belongs to this coroutine, not to the service, so that the
    // coroutine always sees its end.
    ChildProcess *process = ChildProcess::create(nullptr);
    // The timer is a child of the process object and is deleted with it.
    Timer *limit = Clock::instance().createTimer(process);
    limit->setSingleShot(true);
    // With the service as context object, this connection ends when the service is destroyed, and
    // late output is not delivered to it.
    connect(process, &ChildProcess::output, this, [this, key](const QString &text) { appendOutput(key, text); });
    // The limit holds even when the service is gone.
    connect(limit, &Timer::timeout, process, [owner = QPointer<LocalExec>(this), process, key, limitNotice] {
        process->terminateTree();
        if (owner)
            owner->appendOutput(key, limitNotice);
    });
    const QString program = command.takeFirst();
    process->start(program, command, workingDirectory);
    limit->start(limitMs);
    // The process may already have ended here, for instance when the program was not found.
    // Waiting for a signal that has already been sent would never return.
    if (!process->hasEnded())
        co_await qCoro(process, &ChildProcess::ended);
    limit->stop();
    // The results are copied before the process object is given up for deletion.
    ProcessEnd end{process->started(), process->exitCode(), process->startError()};
    process->disconnect(this);
    process->deleteLater();
    co_return end;
}

// ---- runs ----

QCoro::Task<void> LocalExec::run(LocalCodeFile file)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    if (!alive || !m_consent)
        co_return;
    const QString key = file.path;
    // No co_await lies between this check and startOutput, so two calls for the same file cannot
    // both get past it.
    if (m_running.contains(key))
        co_return;
    const std::optional<QStringList> command = runCommand(file.ext, file.path);
    if (!command) {
        // No job begins here, so the message goes straight into the output map. appendOutput would
        // create a buffer that no RunningScope removes.
        m_outputs.insert(key, QStringLiteral("不支持的文件类型：") + file.ext);
        m_exitCodes.insert(key, std::nullopt);
        Q_EMIT changed();
        co_return;
    }
    startOutput(key);
    RunningScope scope(this, key);
    if (command->first() == QLatin1String("cmd") && unsafeForCommandLine(file.path)) {
        appendOutput(key, QStringLiteral("无法启动 cmd：文件路径含有命令行特殊字符"));
        co_return;
    }
    // The script runs in its own folder, so relative paths in it resolve beside the script.
    const QString folder = QFileInfo(file.path).absolutePath();
    const ProcessEnd end =
        co_await runProcess(key, *command, folder, kRunLimitMs, QStringLiteral("\n[超过 120 秒，已终止进程]"));
    if (!alive)
        co_return;
    // A program that did not start keeps the exit code none and gets a message instead. Setting
    // the code needs no signal of its own: `scope` emits changed on return, after the code is in
    // place.
    if (end.started)
        m_exitCodes.insert(key, end.exitCode);
    else
        appendOutput(key, QStringLiteral("无法启动 ") + command->first() + QStringLiteral("：") + end.error);
}

// ---- dependency installs ----

QString LocalExec::dependencyOutputKey(const QString &folder)
{
    // The prefix keeps install keys apart from script paths, which share the same maps. Cleaning
    // gives one folder one key: /work/app/../tool and /work/tool end up the same.
    return QStringLiteral("__dependencies__") + localpath::native(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

// Builds a plan for each manifest that exists as a file. The order counts, because installPlans
// stops at the first failure: if npm fails, pip is not started. The pip command names
// requirements.txt without a folder and so must run with `folder` as its working directory.
QList<LocalDependencyInstall> LocalExec::dependencyInstalls(const QString &folder) const
{
    QList<LocalDependencyInstall> plans;
    const QString packageJson = localpath::join(folder, QStringLiteral("package.json"));
    if (QFileInfo(packageJson).isFile()) {
        plans.append({QStringLiteral("Node.js 依赖"), packageJson,
                      {QStringLiteral("npm"), QStringLiteral("install"), QStringLiteral("--no-audit"),
                       QStringLiteral("--no-fund")}});
    }
    const QString requirements = localpath::join(folder, QStringLiteral("requirements.txt"));
    if (QFileInfo(requirements).isFile()) {
        plans.append({QStringLiteral("Python 依赖"), requirements,
                      python() + QStringList{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("install"),
                                             QStringLiteral("--disable-pip-version-check"), QStringLiteral("-r"),
                                             QStringLiteral("requirements.txt")}});
    }
    return plans;
}

// Shows the commands as a manual install runs them, without the options that withoutPackageScripts
// adds. It is empty when the folder has no manifest.
QString LocalExec::dependencyInstallSummary(const QString &folder) const
{
    QStringList parts;
    for (const LocalDependencyInstall &plan : dependencyInstalls(folder))
        parts << localpath::lastPart(plan.manifestPath) + QStringLiteral("：") + plan.command.join(QLatin1Char(' '));
    return parts.join(QStringLiteral("；"));
}

// Joins path, modification time and size of each manifest, as in
// "/work/app/package.json:1700000000000000:512". Contents are not read, so saving a file unchanged
// also gives a new signature. A manifest that cannot be examined counts with zeros.
QString LocalExec::manifestSignature(const QString &folder) const
{
    QStringList parts;
    for (const LocalDependencyInstall &plan : dependencyInstalls(folder)) {
        const localfile::Stat st = localfile::statOf(plan.manifestPath).value_or(localfile::Stat{});
        parts << plan.manifestPath + QLatin1Char(':') + QString::number(st.modifiedUs) + QLatin1Char(':')
                + QString::number(st.size);
    }
    return parts.join(QLatin1Char('|'));
}

void LocalExec::setSignature(const QString &key, const QString &signature)
{
    // A known key keeps its place in the order, so saveSignatures drops by first insertion, not by
    // latest use.
    if (!m_signatures.contains(key))
        m_signatureOrder.append(key);
    m_signatures.insert(key, signature);
}

QCoro::Task<void> LocalExec::saveSignatures()
{
    // The map and the order list must lose the same key together. A folder dropped here counts as
    // new at its next automatic install.
    while (m_signatureOrder.size() > kMaxInstallSignatures)
        m_signatures.remove(m_signatureOrder.takeFirst());
    OrderedJsonWriter writer;
    for (const QString &key : std::as_const(m_signatureOrder))
        writer.add(key, m_signatures.value(key));
    // A failed save is only logged: the signatures in memory still hold, and the install goes on.
    try {
        co_await PreferenceStore::shared().setString(signaturesKey(), QString::fromUtf8(writer.toJson()));
    } catch (const std::exception &e) {
        qDebug() << "LocalExec install signatures not stored:" << e.what();
    }
}

// Runs the plans one after another under one key and gives true only when each ended with exit
// code 0. An empty list also gives true; autoInstallDependencies can pass one when it held back
// every plan. If an install for the folder is already running, it returns false and leaves that
// job's output alone.
QCoro::Task<bool> LocalExec::installPlans(QString folder, QList<LocalDependencyInstall> plans)
{
    auto alive = QPointer<LocalExec>(this);
    const QString key = dependencyOutputKey(folder);
    if (m_running.contains(key))
        co_return false;
    startOutput(key);
    RunningScope scope(this, key);
    bool ok = true;
    for (const LocalDependencyInstall &plan : std::as_const(plans)) {
        appendOutput(key, QStringLiteral("$ ") + plan.command.join(QLatin1Char(' ')) + QLatin1Char('\n'));
        const ProcessEnd end = co_await runProcess(key, plan.command, folder, kInstallLimitMs,
                                                   QStringLiteral("\n[超过 10 分钟，已终止安装]"));
        if (!alive)
            co_return false;
        // The exit code stays none here, since no process ran that could have given one.
        if (!end.started) {
            appendOutput(key, QStringLiteral("无法启动 ") + plan.command.first() + QStringLiteral("：") + end.error);
            ok = false;
            break;
        }
        appendOutput(key, QLatin1Char('[') + plan.label + QStringLiteral(" 退出码 ") + QString::number(end.exitCode)
                              + QStringLiteral("]\n"));
        // The code of the failing step becomes that of the whole job: if npm ends with 1, the job
        // shows 1 and later plans are skipped.
        if (end.exitCode != 0) {
            m_exitCodes.insert(key, end.exitCode);
            ok = false;
            break;
        }
    }
    if (ok)
        m_exitCodes.insert(key, 0);
    co_return ok;
}

// The manual install: commands run unrestricted, package scripts included, and no stored signature
// holds it back.
QCoro::Task<bool> LocalExec::installDependencies(QString folder)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    if (!alive || !m_consent)
        co_return false;
    const QList<LocalDependencyInstall> plans = dependencyInstalls(folder);
    if (plans.isEmpty())
        co_return false;
    const bool ok = co_await installPlans(folder, plans);
    if (!alive || !ok)
        co_return ok;
    // Taken after the install, so it describes the manifests as the install left them. The next
    // automatic install then finds the same signature and is skipped.
    setSignature(dependencyOutputKey(folder), manifestSignature(folder));
    co_await saveSignatures();
    co_return true;
}

// Answers "unauthorized", "none" (no manifest), "skipped" (signature unchanged), "installed" or
// "failed". "installed" needs every plan to have run and succeeded, with none held back.
QCoro::Task<QString> LocalExec::autoInstallDependencies(QString folder)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    if (!alive || !m_consent)
        co_return QStringLiteral("unauthorized");
    QList<LocalDependencyInstall> plans = dependencyInstalls(folder);
    if (plans.isEmpty())
        co_return QStringLiteral("none");
    const QString key = dependencyOutputKey(folder);
    const QString signature = manifestSignature(folder);
    if (m_signatures.contains(key) && m_signatures.value(key) == signature)
        co_return QStringLiteral("skipped");
    // Stored before the install: a failed automatic install is not repeated
    // until a manifest changes.
    setSignature(key, signature);
    co_await saveSignatures();
    if (!alive)
        co_return QStringLiteral("failed");
    QString heldBack;
    // Going backwards keeps the indexes still to be visited valid after removeAt, and prepend puts
    // the reasons back in plan order. With package.json at 0 and requirements.txt at 1, removing 1
    // leaves 0 in place.
    for (qsizetype i = plans.size() - 1; i >= 0; --i) {
        if (const std::optional<QString> why = needsManualInstall(plans.at(i))) {
            heldBack.prepend(*why);
            plans.removeAt(i);
        }
    }
    for (LocalDependencyInstall &plan : plans)
        plan = withoutPackageScripts(plan);
    const bool ok = co_await installPlans(folder, plans);
    if (!alive)
        co_return QStringLiteral("failed");
    // A manifest left to the manual install makes the automatic one fail:
    // the output says why, after what did run.
    if (!heldBack.isEmpty()) {
        // Added to the output map directly: the job's buffer went with its RunningScope, so
        // appendOutput would start from an empty one and replace the install's output.
        m_outputs.insert(key, m_outputs.value(key) + heldBack);
        Q_EMIT changed();
    }
    co_return ok && heldBack.isEmpty() ? QStringLiteral("installed") : QStringLiteral("failed");
}

} // namespace bm
