#pragma once

#include "services/local_exec/local_exec.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace bm::test {

// Runs a task to its end (bm::test::waitFor, named apart from QCoro's).
template<class T>
T sync(QCoro::Task<T> &&task)
{
    return bm::test::waitFor(std::move(task));
}

// Writes `bytes` to `path`, making its folders; returns `path`.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Sets a file's modification time (seconds since the epoch).
void setModified(const QString &path, qint64 epochSeconds);
// Every file and link under `dir`, relative, sorted, with its bytes.
QMap<QString, QByteArray> snapshot(const QString &dir);
// Whether process `pid` is still alive (a zombie counts as ended).
bool processAlive(qint64 pid);
// Sets an environment variable for this test; restores it at the end.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// A fresh LocalExec with its own preference file, a workspace folder, a
// folder outside it, and small fake programs (python3, node, npm) first on
// PATH. The fakes log their arguments to `programLog()` (pip for an
// environment, "python3 -I -S -c PROGRAM ENV …", with PROGRAM as "<pip>");
// npm and pip exit with $BM_FAKE_NPM_EXIT / $BM_FAKE_PIP_EXIT and sleep
// $BM_FAKE_NPM_SLEEP seconds first when set; "python3 -I -m venv" makes a
// fake environment (exit $BM_FAKE_VENV_EXIT). A script run through the python3 and node
// fakes is a shell script. Programs start under the build's guard
// ($BM_GUARD_PROGRAM, which CTest sets).
class LocalExecFixture
{
public:
    LocalExecFixture();
    ~LocalExecFixture();

    LocalExec &exec() { return *m_exec; }
    TempPrefs &prefs() { return m_prefs; }
    QString workspace() const { return m_workspace.path(); }
    // `relative` inside the workspace.
    QString at(const QString &relative) const { return workspace() + QLatin1Char('/') + relative; }
    QString outside() const { return m_outside.path(); }
    QString binDir() const { return m_bin.path(); }
    // Where the service keeps the folders' Python environments.
    QString pythonEnvRoot() const;
    QString programLog() const;
    QStringList loggedCalls() const;
    // Removes a fake program and keeps only the fakes on PATH.
    void removeProgram(const QString &name);

private:
    TempPrefs m_prefs;
    QTemporaryDir m_workspace;
    QTemporaryDir m_outside;
    QTemporaryDir m_bin;
    QTemporaryDir m_data;
    QByteArray m_oldPath;
    std::unique_ptr<LocalExec> m_exec;
};

} // namespace bm::test
