#pragma once

#include "services/local_exec/code_extract.h"
#include "services/local_exec/local_code_file.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace bm {

class ChildProcess;
class PreviewServer;

// A refusal of LocalExec, with the Chinese message that the user sees.
class LocalExecError : public std::runtime_error
{
public:
    explicit LocalExecError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The one service through which the app touches the user's disk and runs
// programs: the standing consent to run code (per account), the default
// workspace folder, guarded reading and writing of text files, saving of
// generated code without ever writing outside the workspace, script runs
// and dependency installs with captured output.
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
    // Folders from which the default workspace folder is chosen.
    struct StandardFolders {
        QString documents;  // "" when it cannot be determined
        QString temp;
        QString appData;
        QString program;
    };
    using AccountSource = std::function<std::optional<QString>()>;

    static constexpr qint64 kMaxTextBytes = 2 * 1024 * 1024;
    static constexpr qsizetype kMaxOutputChars = 20000;
    static constexpr qint64 kRunLimitMs = 120 * 1000;
    static constexpr qint64 kInstallLimitMs = 600 * 1000;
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
    bool consent() const { return m_consent; }
    QString defaultRoot() const { return m_defaultRoot; }
    const QHash<QString, QString> &outputs() const { return m_outputs; }
    const QHash<QString, std::optional<int>> &exitCodes() const { return m_exitCodes; }
    const QSet<QString> &running() const { return m_running; }
    QStringList runningKeys() const;
    std::optional<QString> lastOutputKey() const { return m_lastOutputKey; }
    QString lastOutputKeyText() const { return m_lastOutputKey.value_or(QString()); }
    Q_INVOKABLE QString outputOf(const QString &key) const { return m_outputs.value(key); }
    // The exit code, or null while running or when the program did not start.
    Q_INVOKABLE QVariant exitCodeOf(const QString &key) const;
    // Install signatures by dependency output key, oldest first.
    QList<std::pair<QString, QString>> installSignatures() const;

    // The 19 extensions of files that are created, listed and opened as text.
    static const QStringList &editableExtensions();
    // The extensions that run() knows how to start.
    static const QStringList &runnableExtensions();
    static bool isRunnablePath(const QString &path);

    QCoro::Task<void> init();
    QCoro::Task<void> grant();
    QCoro::Task<void> revoke();

    // The file's text when it is a regular file of at most 2 MiB in valid
    // UTF-8; else none.
    QCoro::Task<std::optional<QString>> readText(QString path);
    // Rewrites an existing file whose text is exactly `expectedText`; the
    // new text is at most 2 MiB. The write is atomic.
    QCoro::Task<bool> writeText(QString path, QString newText, QString expectedText);
    QCoro::Task<std::optional<LocalCodeFile>> findFile(QString path);
    QCoro::Task<std::optional<QList<LocalEntry>>> listEntries(QString directory);
    // The editable files under `folder` (recursively, links not followed),
    // newest first; `name` is the path relative to `folder`. Folders that
    // cannot be read are skipped.
    QCoro::Task<QList<LocalCodeFile>> listCode(QString folder);
    // Creates a new text file `name` in `folder`; never overwrites.
    QCoro::Task<std::optional<LocalCodeFile>> createTextFile(QString name, QString folder, QString content = {});
    QCoro::Task<bool> isDirectory(QString path);
    QCoro::Task<bool> createDir(QString path);
    QStringList drives() const;
    QCoro::Task<void> reveal(QString path);

    // Saves a code block into `folder` (the default root when none): under
    // `overwriteName` when that is a usable file name (replacing the file
    // there), else as an identical file already saved, else under the
    // block's name or "acheng_generated" at the first free name. Both names
    // pass normalizeCodeFilePath. Raises LocalExecError with "本机工作区不可写"
    // or "代码文件路径不安全".
    QCoro::Task<LocalCodeFile> saveCode(ExtractedCode block, std::optional<QString> folder = std::nullopt,
                                        std::optional<QString> overwriteName = std::nullopt);

    QCoro::Task<void> run(LocalCodeFile file);
    void clearOutput(std::optional<QString> key = std::nullopt);

    QList<LocalDependencyInstall> dependencyInstalls(const QString &folder) const;
    static QString dependencyOutputKey(const QString &folder);
    QString dependencyInstallSummary(const QString &folder) const;
    QCoro::Task<bool> installDependencies(QString folder);
    // One of "unauthorized", "none", "skipped", "installed", "failed".
    QCoro::Task<QString> autoInstallDependencies(QString folder);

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
    class RunningScope;
    struct ProcessEnd {
        bool started = false;
        int exitCode = 0;
        QString error;
    };

    QString currentAccount() const;
    QString consentKey() const;
    QString signaturesKey() const;
    void readAccountState();
    bool switchAccountIfChanged();
    QString chooseDefaultRoot() const;
    QCoro::Task<void> storeConsent(bool value);
    void setSignature(const QString &key, const QString &signature);
    QCoro::Task<void> saveSignatures();
    QString manifestSignature(const QString &folder) const;

    void startOutput(const QString &key);
    void appendOutput(const QString &key, const QString &chunk);
    QCoro::Task<ProcessEnd> runProcess(QString key, QStringList command, QString workingDirectory, qint64 limitMs,
                                       QString limitNotice);
    QCoro::Task<bool> installPlans(QString folder, QList<LocalDependencyInstall> plans);

    PreviewServer *m_preview;
    AccountSource m_accountSource;
    std::function<StandardFolders()> m_folders;
    QString m_account;
    int m_accountListener = 0;
    bool m_initialized = false;
    bool m_rootChosen = false;
    bool m_consent = false;
    QString m_defaultRoot;
    QHash<QString, QString> m_outputs;
    QHash<QString, std::optional<int>> m_exitCodes;
    QHash<QString, QString> m_buffers;
    QSet<QString> m_running;
    std::optional<QString> m_lastOutputKey;
    QStringList m_signatureOrder;
    QHash<QString, QString> m_signatures;
};

} // namespace bm
