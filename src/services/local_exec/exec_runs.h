#pragma once

#include "services/local_exec/local_code_file.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// Programs that local execution starts for the user, with their captured
// output: script runs and the steps of dependency installs. Output, exit
// code and the running flag are kept by output key (a script's path, or a
// folder's dependency key).
class ExecRuns : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxOutputChars = 20000;
    static constexpr qint64 kRunLimitMs = 120 * 1000;

    struct ProcessEnd {
        bool started = false;
        int exitCode = 0;
        QString error;
        bool notFound = false; // the program was not found: nothing started
    };
    // What the output says about a program that did not start: "未找到 npm",
    // or "无法启动 npm：" and the system's reason.
    static QString startFailure(const QString &program, const ProcessEnd &end);

    // Takes a key out of the running set when its run or install ends, also
    // when it ends by an error.
    class RunningScope
    {
    public:
        RunningScope(ExecRuns *runs, QString key);
        ~RunningScope();
        RunningScope(const RunningScope &) = delete;
        RunningScope &operator=(const RunningScope &) = delete;

    private:
        QPointer<ExecRuns> m_runs;
        QString m_key;
    };

    using QObject::QObject;

    // The extensions that runScript() knows how to start.
    static const QStringList &runnableExtensions();
    static bool isRunnablePath(const QString &path);

    const QHash<QString, QString> &outputs() const { return m_outputs; }
    const QHash<QString, std::optional<int>> &exitCodes() const { return m_exitCodes; }
    const QSet<QString> &running() const { return m_running; }
    std::optional<QString> lastOutputKey() const { return m_lastOutputKey; }
    // The keys of outputs() in the order in which each was first added.
    const QStringList &outputOrder() const { return m_outputOrder; }

    // Marks `key` running with empty output and no exit code.
    void start(const QString &key);
    // Appends to the key's output, keeping its last 20,000 characters.
    void append(const QString &key, const QString &chunk);
    void setExitCode(const QString &key, std::optional<int> code);
    // Output and exit code of one key, or of all.
    void clear(std::optional<QString> key = std::nullopt);

    // Runs one program in `workingDirectory`, its output appended under
    // `key`; after `limitMs` it is ended (with its children) and
    // `limitNotice` appended. A program named without a folder is looked up
    // in the search path, never in the working folder nor in a workspace
    // folder (programsearch::find), and the program gets that search path.
    QCoro::Task<ProcessEnd> runProcess(QString key, QStringList command, QString workingDirectory, qint64 limitMs,
                                       QString limitNotice);
    // Runs a script by its extension (py, js, bat, cmd, ps1) in its folder,
    // for at most 120 seconds; a Python script in the environment of its
    // folder or of the nearest folder above that has one. The caller checks
    // the consent.
    QCoro::Task<void> runScript(LocalCodeFile file);

    // The folder that holds the workspace folders' Python environments
    // (see python_envs.h); "" for none (the system's Python is used).
    void setPythonEnvRoot(const QString &root) { m_pythonEnvRoot = root; }
    QString pythonEnvRoot() const { return m_pythonEnvRoot; }
    // The workspace folders: no program is taken from inside them.
    void setWorkspaceFolders(const QStringList &folders) { m_workspaceFolders = folders; }
    QStringList workspaceFolders() const { return m_workspaceFolders; }

Q_SIGNALS:
    void changed();

private:
    void setOutput(const QString &key, const QString &text);

    QHash<QString, QString> m_outputs;
    QStringList m_outputOrder;
    QHash<QString, std::optional<int>> m_exitCodes;
    QHash<QString, QString> m_buffers;
    QSet<QString> m_running;
    std::optional<QString> m_lastOutputKey;
    QString m_pythonEnvRoot;
    QStringList m_workspaceFolders;
};

// "py -3" on Windows; python3 elsewhere.
QStringList pythonCommand();

} // namespace bm
