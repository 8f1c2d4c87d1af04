#pragma once

#include "services/local_exec/app_folders.h"
#include "services/local_exec/code_extract.h"
#include "services/local_exec/dependency_installs.h"
#include "services/local_exec/exec_runs.h"
#include "services/local_exec/local_code_file.h"
#include "services/local_exec/local_exec_error.h"
#include "services/local_exec/local_files.h"
#include "services/local_exec/workspace_root.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

class ExecConsent;
class PreviewServer;

// The one service through which the app touches the user's disk and runs
// programs. It is the face that the workspace, the workbench and the chat
// use; the work is done by a few parts behind it:
// - ExecConsent: the standing consent to run code and the install
//   signatures, per account, read again at every change of account;
// - workspaceroot: the default workspace folder, chosen once per process;
// - LocalFiles: guarded reading and writing of text files and listings;
// - CodeSaver: saving generated code without ever writing outside the
//   workspace;
// - ExecRuns: script runs with their captured output;
// - DependencyInstalls: dependency installs with their signatures;
// - PreviewServer: the loopback preview of a workspace's pages.
//
// Every path operation reports failure as none, false or an empty list;
// saveCode raises LocalExecError. Listeners are told through changed().
class LocalExec : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool initialized READ initialized NOTIFY changed)
    Q_PROPERTY(bool consent READ consent NOTIFY changed)
    Q_PROPERTY(QString defaultRoot READ defaultRoot NOTIFY changed)
    Q_PROPERTY(QStringList runningKeys READ runningKeys NOTIFY changed)
    Q_PROPERTY(QString lastOutputKey READ lastOutputKeyText NOTIFY changed)

public:
    using StandardFolders = workspaceroot::Folders;
    using AccountSource = std::function<std::optional<QString>()>;

    static constexpr qint64 kMaxTextBytes = LocalFiles::kMaxTextBytes;
    static constexpr qsizetype kMaxOutputChars = ExecRuns::kMaxOutputChars;
    static constexpr qint64 kRunLimitMs = ExecRuns::kRunLimitMs;
    static constexpr qint64 kInstallLimitMs = DependencyInstalls::kInstallLimitMs;
    static constexpr qsizetype kMaxInstallSignatures = 80;

    explicit LocalExec(QObject *parent = nullptr);
    ~LocalExec() override;

    static LocalExec &instance();

    // Where the signed-in account comes from: the session store
    // (StorageUtil::authenticatedUserId) unless replaced; an empty source
    // means nobody is signed in ("anon").
    void setAccountSource(AccountSource source);
    // Replaces the standard folders (tests).
    void setStandardFolders(std::function<StandardFolders()> folders);
    static StandardFolders systemStandardFolders();
    // Called at every change of the signed-in account (the service listens
    // to the session store itself): reads the consent and the install
    // signatures of the new account.
    Q_INVOKABLE void accountChanged();

    bool initialized() const { return m_initialized; }
    bool consent() const;
    QString defaultRoot() const { return m_defaultRoot; }
    // The user's workspace folders (the explorer's list): with the default
    // folder, no program that runs or installs is taken from inside them.
    void setWorkspaceFolders(const QStringList &folders);
    const QHash<QString, QString> &outputs() const { return m_runs->outputs(); }
    const QHash<QString, std::optional<int>> &exitCodes() const { return m_runs->exitCodes(); }
    const QSet<QString> &running() const { return m_runs->running(); }
    QStringList runningKeys() const;
    std::optional<QString> lastOutputKey() const { return m_runs->lastOutputKey(); }
    // The keys of outputs() in the order in which each was first added.
    const QStringList &outputOrder() const { return m_runs->outputOrder(); }
    QString lastOutputKeyText() const { return lastOutputKey().value_or(QString()); }
    Q_INVOKABLE QString outputOf(const QString &key) const { return outputs().value(key); }
    // The exit code, or null while running or when the program did not start.
    Q_INVOKABLE QVariant exitCodeOf(const QString &key) const;
    // Install signatures by dependency output key, oldest first.
    QList<std::pair<QString, QString>> installSignatures() const;

    // The 19 extensions of files that are created, listed and opened as text.
    static const QStringList &editableExtensions() { return LocalFiles::editableExtensions(); }
    // The extensions that run() knows how to start.
    static const QStringList &runnableExtensions() { return ExecRuns::runnableExtensions(); }
    static bool isRunnablePath(const QString &path) { return ExecRuns::isRunnablePath(path); }

    QCoro::Task<void> init();
    QCoro::Task<void> grant();
    QCoro::Task<void> revoke();

    // Guarded file access (see LocalFiles). Nothing is ever written, made or
    // replaced inside the app's own folders (appfolders::WriteGuard), also
    // when the workspace holds them.
    QCoro::Task<std::optional<QString>> readText(QString path, QString insideFolder = {});
    QCoro::Task<bool> writeText(QString path, QString newText, QString expectedText);
    QCoro::Task<std::optional<LocalCodeFile>> findFile(QString path);
    QCoro::Task<std::optional<QList<LocalEntry>>> listEntries(QString directory);
    QCoro::Task<QList<LocalCodeFile>> listCode(QString folder);
    QCoro::Task<std::optional<LocalCodeFile>> createTextFile(QString name, QString folder, QString content = {});
    QCoro::Task<bool> isDirectory(QString path);
    QCoro::Task<bool> createDir(QString path);
    QStringList drives() const;
    QCoro::Task<void> reveal(QString path);

    // Saves a code block into `folder` (the default root when none); see
    // CodeSaver::save.
    QCoro::Task<LocalCodeFile> saveCode(ExtractedCode block, std::optional<QString> folder = std::nullopt,
                                        std::optional<QString> overwriteName = std::nullopt);

    // Runs a script under the consent (nothing without it).
    QCoro::Task<void> run(LocalCodeFile file);
    void clearOutput(std::optional<QString> key = std::nullopt);

    QList<LocalDependencyInstall> dependencyInstalls(const QString &folder) const;
    static QString dependencyOutputKey(const QString &folder);
    // The commands an install of the folder runs (for the approval dialog).
    QString dependencyInstallSummary(const QString &folder) const;
    QCoro::Task<bool> installDependencies(QString folder);
    // One of "unauthorized", "none", "skipped", "installed", "failed".
    QCoro::Task<QString> autoInstallDependencies(QString folder);

    // The folder was taken off the workspace list: its Python environment
    // is removed (on a worker thread). At the first init the environments
    // of folders that no longer exist are removed the same way.
    QCoro::Task<void> forgetFolder(QString folder);
    // Ends when the first init's removal of unused environments has ended.
    QCoro::Task<void> pythonEnvsSwept();

    // The address of an HTML page of the workspace on the loopback preview
    // server, which serves the page's folder (one folder at a time: another
    // folder replaces the server). An empty URL when there is no such page.
    // Needs no consent. Raises PreviewBindError when the server cannot bind.
    QCoro::Task<QUrl> preview(QString path);
    // Stops the preview server, dropping its open connections.
    QCoro::Task<void> stopPreview();
    static bool isPreviewPath(const QString &path);
    // The running preview server's port, 0 when none runs.
    quint16 previewPort() const;
    // The resolved folder being served; a null string when none.
    QString previewRoot() const;

Q_SIGNALS:
    void changed();

private:
    // Where the folders' Python environments live (also before init).
    QString pythonEnvRoot() const;
    // Refuses every write into the app's own folders.
    appfolders::WriteGuard writeGuard() const;

    ExecConsent *m_account;
    ExecRuns *m_runs;
    DependencyInstalls m_installs;
    PreviewServer *m_preview;
    std::function<StandardFolders()> m_folders;
    int m_accountListener = 0;
    bool m_initialized = false;
    bool m_rootChosen = false;
    QString m_defaultRoot;
    QStringList m_workspaceFolders;
    QFuture<void> m_envSweep;
};

} // namespace bm
